// The app-server sync as two PCs use it, against a local stand-in of the server: a person saved
// twice in a row with sync on keeps both edits; a row changed while its post waits stays
// waiting and goes out next time with the newer values; two processes sending the same rows
// post each once; batch and real-time posts of a person send the same fields; a received memo
// shows in the open record window and survives its save; a memo for an unknown sync id is
// listed as such, not tried again and can be deleted; the detail window shows values trimmed;
// two processes receiving the same memo store, apply and upload it once; a memo sent again
// after a failed clearing is stored once and the failure told; a memo longer than its column
// reaches the memo file whole; a real-time save made while its row's post is in flight is
// posted after it, or the user is told it waits.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "RecordWindowFixture.h"
#include "SyncServerStandIn.h"
#include "TestSupport.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/uLibDQPrt.h"
#include "customers/persons/uPriMain.h"
#include "customers/sync/DQSyncLogic.h"
#include "customers/sync/SyncProviders.h"
#include "customers/sync/TSyncComm.h"
#include "customers/sync/uDQSync.h"

#include "Cp949.h"
#include "Dataset.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

using dqtest::kSyncOk;
using dqtest::waitFor;
using dqtest::writeSyncAccount;

QString queueState(const QString &folder, const QString &id)
{
    Dataset t;
    if (!OpenTableDQSYNC(folder, t, false, false) || !t.setOrder(QStringLiteral("SYNC01")) || !t.seekExact(id))
        return QStringLiteral("<none>");
    return t.field("SYNC12").trimmed();
}

// Queues one entry kept waiting ("B"), as a person's save on some PC does; in mode "R" it is
// posted at once (from the event loop).
void queueEntry(const QString &folder, const QString &id, const QString &code, const QString &data1,
                const QString &mode = QStringLiteral("B"))
{
    TSyncComm c(folder);
    c.Entry.sync(1) = id;
    c.Entry.sync(2) = code;
    c.Entry.sync(3) = QStringLiteral("홍길동");
    c.Entry.sync(11) = "R";
    c.Entry.sync(12) = "N";
    c.Entry.sync(14) = "N";
    c.Entry.head(1) = QStringLiteral("고객분류");
    c.Entry.data(1) = data1;
    c.Entry.Mode = mode;
    ASSERT_TRUE(c.Save());
}

class SyncTwoPcsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQSYNC.DBF", "DQSYME.DBF"});
        logic.DataFolder = folder.path();
        logic.Confirm = [](const QString &) { return true; };
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    QTemporaryDir serverDir;
    DQSyncLogic logic;
};

// PC 1 posts a row while the server takes its time; PC 2 (another process) saves the person
// again meanwhile. The post is answered, yet the row holds PC 2's change: it stays waiting and
// the next send posts the newer values.
TEST_F(SyncTwoPcsTest, ARowChangedDuringASlowPostStaysWaitingAndGoesOutNextWithTheNewerValues)
{
    const QString id = "AAAAAAAAAAAAAAA1";
    queueEntry(folder.path(), id, "         1", "VIP");
    const QString gate = serverDir.filePath("answer");
    dqtest::SyncServerStandIn server(serverDir.path(), {{"/CSlogin", kSyncOk}, {"/customerUpdate", kSyncOk}},
                                     {{"/customerUpdate", gate}});
    ASSERT_GT(server.port, 0);
    writeSyncAccount(server.address(), "B");
    TSyncComm comm(folder.path());
    bool changed = false;
    comm.WhileWaiting = [&] {
        if (!changed && !server.bodiesTo("/customerUpdate").isEmpty()) {
            changed = true;
            const pid_t child = fork();
            if (child == 0) {
                TSyncComm other(folder.path());
                other.Entry.sync(1) = id;
                other.Entry.sync(2) = "         1";
                other.Entry.sync(3) = QStringLiteral("홍길동");
                other.Entry.sync(11) = "R";
                other.Entry.sync(12) = "N";
                other.Entry.sync(14) = "N";
                other.Entry.head(1) = QStringLiteral("고객분류");
                other.Entry.data(1) = "VVIP";
                other.Entry.Mode = "B";
                _exit(other.Save() ? 0 : 1);
            }
            int status = 0;
            EXPECT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            QFile(gate).open(QIODevice::WriteOnly);
        }
        return true;
    };
    QString message;
    ASSERT_TRUE(logic.send(logic.rows(DQSyncLogic::Waiting), comm, &message));
    ASSERT_TRUE(changed);
    EXPECT_EQ(message, QStringLiteral("1건을 재전송하였습니다\r0건이 실패하였습니다"));
    EXPECT_EQ(queueState(folder.path(), id), "N") << "the post carried the older values";
    EXPECT_EQ(logic.count(DQSyncLogic::Waiting), 1);

    ASSERT_TRUE(logic.send(logic.rows(DQSyncLogic::Waiting), comm, &message));
    const auto posts = server.bodiesTo("/customerUpdate");
    ASSERT_EQ(posts.size(), 2);
    EXPECT_TRUE(posts[0].contains("&remark01=VIP"));
    EXPECT_TRUE(posts[1].contains("&remark01=VVIP"));
    EXPECT_EQ(queueState(folder.path(), id), "Y");
}

// Both PCs press 전송[F5] on the same three waiting rows at once: every row is posted once.
TEST_F(SyncTwoPcsTest, TwoProcessesSendingTheSameRowsPostEachOnce)
{
    const QStringList ids = {"AAAAAAAAAAAAAAA1", "AAAAAAAAAAAAAAA2", "AAAAAAAAAAAAAAA3"};
    for (int i = 0; i < ids.size(); ++i)
        queueEntry(folder.path(), ids[i], QString::number(i + 1).rightJustified(10), "VIP");
    const QString gate = serverDir.filePath("answer");
    dqtest::SyncServerStandIn server(serverDir.path(), {{"/CSlogin", kSyncOk}, {"/customerUpdate", kSyncOk}},
                                     {{"/customerUpdate", gate}});
    ASSERT_GT(server.port, 0);
    writeSyncAccount(server.address(), "B");
    const QList<SyncListRow> rows = logic.rows(DQSyncLogic::Waiting);
    ASSERT_EQ(rows.size(), 3);
    pid_t children[2];
    for (pid_t &child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TSyncComm comm(folder.path());
            QString message;
            _exit(logic.send(rows, comm, &message) ? 0 : 1);
        }
    }
    // Both are posting (the first row each could claim) before the server answers anyone.
    const bool bothPosting = waitFor([&] { return server.bodiesTo("/customerUpdate").size() >= 2; });
    QFile(gate).open(QIODevice::WriteOnly);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_TRUE(bothPosting);
    const auto posts = server.bodiesTo("/customerUpdate");
    EXPECT_EQ(posts.size(), 3);
    for (const QString &id : ids) {
        int n = 0;
        for (const QByteArray &p : posts)
            n += p.contains("&seqNo=" + id.toLatin1() + '&') ? 1 : 0;
        EXPECT_EQ(n, 1) << id.toStdString();
        EXPECT_EQ(queueState(folder.path(), id), "Y") << id.toStdString();
    }
}

// A person posted in real-time mode and the same queue row sent again from the sync window:
// the two posts carry the same fields, the leading-blank rule included.
TEST_F(SyncTwoPcsTest, BatchAndRealTimePostsOfOnePersonSendTheSameFields)
{
    dqtest::SyncServerStandIn server(serverDir.path(), {{"/CSlogin", kSyncOk}, {"/customerUpdate", kSyncOk}});
    ASSERT_GT(server.port, 0);
    writeSyncAccount(server.address(), "R");
    const QString code = "         7";
    {
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        dqtest::appendRow(dqm, {{"DQM05", code}, {"DQM01", QStringLiteral("홍길동")}, {"DQM09", QStringLiteral("회사원")},
                                {"DQM19", "MEM-1"}, {"DQM39", "2"}, {"DQM32", QStringLiteral("서울 종로구")}});
    }
    QString error;
    ASSERT_TRUE(QueueCustomerSync("R", "R", code, false, &error, folder.path())) << error.toStdString();
    ASSERT_TRUE(waitFor([&] { return logic.count(DQSyncLogic::Sent) == 1; })) << "the real-time post ends sent";
    QList<SyncListRow> rows = logic.rows(DQSyncLogic::Sent);
    ASSERT_EQ(rows.size(), 1);
    rows[0].checked = true;
    TSyncComm comm(folder.path());
    QString message;
    ASSERT_TRUE(logic.send(rows, comm, &message, DQSyncLogic::Sent));
    const auto posts = server.bodiesTo("/customerUpdate");
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0], posts[1]);
    EXPECT_TRUE(posts[1].contains("&remark02=_%C8%B8%BB%E7%BF%F8&")) << "a blank job before the trimmed title";
    EXPECT_TRUE(posts[1].contains("&remark04=MEM-1&")) << posts[1].toStdString();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
}

// A memo for a sync id no customer holds: stored, listed as "고객없음" and unchecked, not tried
// again (nor stored again, the server sending it once more) at the next 메모수신, counted in the
// tab's caption, and deleted by the user.
TEST_F(SyncTwoPcsTest, AMemoForAnUnknownSyncIdIsListedAsSuchNotRetriedAndDeletable)
{
    dqtest::SyncServerStandIn server(serverDir.path(),
                                     {{"/CSlogin", kSyncOk}, {"/memo", QStringLiteral("ZZZZZZZZZZZZZZZ9|x|2024.03.05 10:30|주인없는 메모")},
                                      {"/memoDelete", ""}});
    ASSERT_GT(server.port, 0);
    writeSyncAccount(server.address(), "B");
    int inserts = 0;
    logic.CustomerBySyncId = SyncOwnerProvider(folder.path());
    logic.InsertMemo = [&](const QString &, const QString &, const QString &, const QString &, QString &) {
        ++inserts;
        return true;
    };
    TSyncComm comm(folder.path());
    QString message;
    ASSERT_TRUE(logic.receiveMemos(comm, &message));
    EXPECT_EQ(message, QStringLiteral("수신자료가 없습니다"));
    ASSERT_TRUE(logic.receiveMemos(comm, &message));
    EXPECT_EQ(inserts, 0) << "a memo without a customer is not tried again";
    QList<SyncListRow> rows = logic.rows(DQSyncLogic::Memos);
    ASSERT_EQ(rows.size(), 1) << "the memo the server sent again is stored once";
    for (const SyncListRow &r : rows) {
        EXPECT_EQ(r.cols[2], DQSyncLogic::kNoCustomer);
        EXPECT_FALSE(r.checked);
        EXPECT_EQ(r.cols[7], QStringLiteral("주인없는 메모"));
    }
    EXPECT_EQ(logic.memoRowCount(), 1);

    TFormDQSync w;
    w.DataFolder = folder.path();
    w.show();
    w.SetTab(DQSyncLogic::Memos);
    EXPECT_EQ(w.TabCaption(DQSyncLogic::Memos), DQSyncLogic::caption(DQSyncLogic::Memos, 1));
    ASSERT_EQ(w.Grid(DQSyncLogic::Memos)->rowCount(), 1);
    w.Grid(DQSyncLogic::Memos)->item(0, 2)->setCheckState(Qt::Checked);
    messages.answers.push_back(true);
    w.DeleteChecked();
    EXPECT_EQ(messages.messages.value(0), QStringLiteral("1건을 삭제하였습니다\r0건이 실패하였습니다"));
    EXPECT_EQ(w.Grid(DQSyncLogic::Memos)->rowCount(), 0);
    EXPECT_EQ(w.TabCaption(DQSyncLogic::Memos), DQSyncLogic::caption(DQSyncLogic::Memos, 0));
    EXPECT_EQ(logic.memoRowCount(), 0);
    // Sent once more, the memo the user deleted does not come back.
    ASSERT_TRUE(logic.receiveMemos(comm, &message));
    EXPECT_EQ(logic.memoRowCount(), 0);
}

// 상세정보[F3]: every box holds its value trimmed, shown from its start.
TEST_F(SyncTwoPcsTest, TheDetailWindowShowsValuesTrimmedFromTheirStart)
{
    queueEntry(folder.path(), "AAAAAAAAAAAAAAA1", "       123", QStringLiteral("서울 종로구 평동"));
    TFormDQSyncData w;
    w.LoadEntry(folder.path(), "AAAAAAAAAAAAAAA1");
    w.show();
    for (const char *name : {"xEditSync02", "xEditSync03", "xEditData01"}) {
        auto *e = w.findChild<QLineEdit *>(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->text(), e->text().trimmed()) << name;
        EXPECT_FALSE(e->text().isEmpty()) << name;
        EXPECT_EQ(e->cursorPosition(), 0) << name;
    }
    EXPECT_EQ(w.findChild<QLineEdit *>("xEditSync02")->text(), "123");
    EXPECT_EQ(w.findChild<QLineEdit *>("xEditData01")->text(), QStringLiteral("서울 종로구 평동"));
}

// ---- Memos received by two PCs at once -------------------------------------------------------

// Both PCs press 메모수신[F5] a moment apart while the server is slow to hand out the memo (the
// second asks before the first has cleared it there). The memo is stored once, its line is in
// the owner's memo file once and the file is uploaded once; the PC that comes second finds
// nothing to receive, also while the first is still uploading.
TEST_F(SyncTwoPcsTest, TwoProcessesReceivingTheSameMemoStoreApplyAndUploadItOnce)
{
    const QString id = "0123456789ABCDEF", code = "        42";
    {
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        dqtest::appendRow(dqm, {{"DQM00", id}, {"DQM05", code}, {"DQM01", QStringLiteral("홍길동")}});
    }
    const QString memoPath = PersonTable::memoPath(folder.path(), code);
    QDir().mkpath(QFileInfo(memoPath).absolutePath());
    ASSERT_TRUE(xMemoSaveText(QStringLiteral("예전 메모"), memoPath));
    const QString fetchGate = serverDir.filePath("fetch"), uploadGate = serverDir.filePath("upload");
    dqtest::SyncServerStandIn server(serverDir.path(),
                                     {{"/CSlogin", kSyncOk}, {"/memo", id + QStringLiteral("|x|2024-03-05 10:30|한번만 올 메모")},
                                      {"/memoDelete", ""}, {"/memoUpdaterUpdate", kSyncOk}},
                                     {{"/memo", fetchGate}, {"/memoUpdaterUpdate", uploadGate}}, {{"/memoDelete", "/memo"}});
    ASSERT_GT(server.port, 0);
    writeSyncAccount(server.address(), "B");
    auto receiver = [&](int pc) {
        const pid_t child = fork();
        if (child != 0)
            return child;
        DQSyncLogic l;
        l.DataFolder = folder.path();
        l.CustomerBySyncId = SyncOwnerProvider(folder.path());
        l.InsertMemo = SyncMemoLineProvider(folder.path());
        TSyncComm comm(folder.path());
        QString message;
        const bool ran = l.receiveMemos(comm, &message);
        QFile told(serverDir.filePath(QStringLiteral("told%1").arg(pc)));
        told.open(QIODevice::WriteOnly);
        told.write(message.toUtf8());
        told.close();
        _exit(ran ? 0 : 1);
    };
    auto count = [&](const QByteArray &path) { return server.bodiesTo(path).size(); };
    const pid_t first = receiver(1);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(waitFor([&] { return count("/memo") == 1; }));
    const pid_t second = receiver(2);
    ASSERT_GT(second, 0);
    // The second PC's fetch, had it gone out now, would be answered with the memo as well.
    waitFor([&] { return count("/memo") == 2; }, 1500);
    QFile(fetchGate).open(QIODevice::WriteOnly);
    ASSERT_TRUE(waitFor([&] { return count("/memoUpdaterUpdate") == 1; }));
    // The first PC's upload waits on the server: the second PC's walk finds the memo applied.
    waitFor([&] { return count("/memoUpdaterUpdate") == 2 || QFile::exists(serverDir.filePath("told2")); }, 3000);
    QFile(uploadGate).open(QIODevice::WriteOnly);
    for (pid_t child : {first, second}) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    EXPECT_EQ(logic.memoRowCount(), 1) << "DQSYME holds the memo once";
    EXPECT_EQ(logic.count(DQSyncLogic::Memos), 0) << "and it is applied";
    const QString line = QStringLiteral("2024.03.05앱 한번만 올 메모");
    EXPECT_EQ(xMemoLoadText(memoPath).split('\n'), (QStringList{line, QStringLiteral("예전 메모")}));
    const auto uploads = server.bodiesTo("/memoUpdaterUpdate");
    ASSERT_EQ(uploads.size(), 1);
    const QByteArray lineSent = TSyncComm::encoded(line);
    EXPECT_EQ(uploads[0].count(lineSent), 1) << uploads[0].toStdString();
    EXPECT_EQ(count("/memoDelete"), 1);
    QStringList told;
    for (const char *name : {"told1", "told2"}) {
        QFile f(serverDir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        told << QString::fromUtf8(f.readAll());
    }
    EXPECT_EQ(told, (QStringList{QStringLiteral("1건을 수신하였습니다"), QStringLiteral("수신자료가 없습니다")}));
}

// ---- Memos sent again after a failed clearing, and memos longer than their column ---------------

// The memo rows of a sync id in DQSYME.DBF, live ones: "SYME12|SYME16" each.
QStringList syncMemoRows(const QString &folder, const QString &id)
{
    QStringList out;
    Dataset t;
    if (!OpenTableDQSYME(folder, t, false, false))
        return {QStringLiteral("<no table>")};
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (t.field("SYME01").trimmed() == id)
            out << t.field("SYME12").trimmed() + '|' + t.field("SYME16").trimmed();
    return out;
}

void addSyncPerson(const QString &folder, const QString &code, const QString &syncId)
{
    Dataset dqm;
    ASSERT_TRUE(OpenTableDQM(folder, dqm, false, false));
    dqtest::appendRow(dqm, {{"DQM00", syncId}, {"DQM05", code}, {"DQM01", QStringLiteral("홍길동")}});
}

// A text of 302 bytes: more than DQSYME's memo column holds.
const QString kLongMemo = QString(150, QChar(0xAC00)) + QStringLiteral("끝");

// PC 1's clearing of a received memo does not reach the server (the connection dropped, or no
// answer within the time-out): its 메모수신 tells so after the count. PC 2's 메모수신 is handed
// the same memo again and stores, applies and uploads nothing: one row, the line once.
TEST_F(SyncTwoPcsTest, AMemoSentAgainAfterAFailedClearingIsStoredOnceAndTheFailureTold)
{
    const struct {
        const char *fault;
        QString text;
    } cases[] = {{"drop", QStringLiteral("한번만 올 메모")}, {"hang", QStringLiteral("한번만 올 메모")}, {"drop", kLongMemo}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.fault) + (c.text == kLongMemo ? ", long text" : ", short text"));
        const QString id = QStringLiteral("0123456789ABCDE%1").arg(++n), code = QString::number(n).rightJustified(10);
        addSyncPerson(folder.path(), code, id);
        QTemporaryDir dir;
        dqtest::SyncServerStandIn server(dir.path(),
                                         {{"/CSlogin", kSyncOk}, {"/memo", id + "|x|2024-03-05 10:30|" + c.text},
                                          {"/memoDelete", ""}, {"/memoUpdaterUpdate", kSyncOk}},
                                         {}, {{"/memoDelete", "/memo"}}, {{"/memoDelete", QJsonArray{c.fault}}});
        ASSERT_GT(server.port, 0);
        writeSyncAccount(server.address(), "B", "1");
        auto receive = [&](QString *told) {
            DQSyncLogic l;
            l.DataFolder = folder.path();
            l.CustomerBySyncId = SyncOwnerProvider(folder.path());
            l.InsertMemo = SyncMemoLineProvider(folder.path());
            TSyncComm comm(folder.path());
            return l.receiveMemos(comm, told);
        };
        const pid_t pc1 = fork();
        ASSERT_GE(pc1, 0);
        if (pc1 == 0) {
            QString told;
            const bool ran = receive(&told);
            QFile f(dir.filePath("told"));
            f.open(QIODevice::WriteOnly);
            f.write(told.toUtf8());
            f.close();
            _exit(ran ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pc1, &status, 0), pc1);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QFile toldFile(dir.filePath("told"));
        ASSERT_TRUE(toldFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(toldFile.readAll()),
                  QStringLiteral("1건을 수신하였습니다\r") + TSyncComm::kNotCleared + QStringLiteral(" (사이트접속이 안됩니다).\r")
                      + TSyncComm::kNotClearedAfter);

        QString told;
        ASSERT_TRUE(receive(&told));
        EXPECT_EQ(told, QStringLiteral("수신자료가 없습니다"));
        EXPECT_EQ(server.bodiesTo("/memo").size(), 2) << "the server sent the memo twice";
        EXPECT_EQ(server.bodiesTo("/memoDelete").size(), 2);
        EXPECT_EQ(syncMemoRows(folder.path(), id), QStringList{"Y|" + dq::cp949::leftBytes(c.text, 254)});
        const QString line = QStringLiteral("2024.03.05앱 ") + c.text;
        EXPECT_EQ(xMemoLoadText(PersonTable::memoPath(folder.path(), code)), line);
        const auto uploads = server.bodiesTo("/memoUpdaterUpdate");
        ASSERT_EQ(uploads.size(), 1);
        EXPECT_EQ(uploads[0].count(TSyncComm::encoded(line)), 1);
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
    }
}

// A memo longer than DQSYME's memo column: the row holds what the column takes, and the memo
// file (and the upload) get the whole text, whether the memo is applied at its receipt or
// later from the list (its customer given the sync id after it came).
TEST_F(SyncTwoPcsTest, AMemoLongerThanItsColumnReachesTheMemoFileWhole)
{
    for (const bool ownerKnown : {true, false}) {
        SCOPED_TRACE(ownerKnown ? "applied at its receipt" : "applied later from the list");
        const QString id = ownerKnown ? "LONGMEMOAAAAAAA1" : "LONGMEMOAAAAAAA2";
        const QString code = ownerKnown ? "        71" : "        72";
        if (ownerKnown)
            addSyncPerson(folder.path(), code, id);
        QTemporaryDir dir;
        dqtest::SyncServerStandIn server(dir.path(),
                                         {{"/CSlogin", kSyncOk}, {"/memo", id + "|x|2024-03-05 10:30|" + kLongMemo},
                                          {"/memoDelete", ""}, {"/memoUpdaterUpdate", kSyncOk}},
                                         {}, {{"/memoDelete", "/memo"}});
        ASSERT_GT(server.port, 0);
        writeSyncAccount(server.address(), "B");
        logic.CustomerBySyncId = SyncOwnerProvider(folder.path());
        logic.InsertMemo = SyncMemoLineProvider(folder.path());
        TSyncComm comm(folder.path());
        QString told;
        ASSERT_TRUE(logic.receiveMemos(comm, &told));
        if (!ownerKnown) {
            EXPECT_EQ(told, QStringLiteral("수신자료가 없습니다"));
            addSyncPerson(folder.path(), code, id);
            QList<SyncListRow> rows = logic.rows(DQSyncLogic::Memos);
            for (SyncListRow &r : rows)
                r.checked = r.cols.value(8) == id;
            ASSERT_TRUE(logic.applyMemos(rows, comm, &told));
            EXPECT_EQ(told, QStringLiteral("1건을 반영하였습니다"));
        } else {
            EXPECT_EQ(told, QStringLiteral("1건을 수신하였습니다"));
        }
        EXPECT_EQ(syncMemoRows(folder.path(), id), QStringList{"Y|" + dq::cp949::leftBytes(kLongMemo, 254)});
        const QString line = QStringLiteral("2024.03.05앱 ") + kLongMemo;
        EXPECT_EQ(xMemoLoadText(PersonTable::memoPath(folder.path(), code)), line);
        const auto uploads = server.bodiesTo("/memoUpdaterUpdate");
        ASSERT_EQ(uploads.size(), 1);
        EXPECT_EQ(uploads[0].count(TSyncComm::encoded(line)), 1);
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();

        // The row deleted from the list takes its whole text with it.
        logic.Confirm = [](const QString &) { return true; };
        QList<SyncListRow> rows = logic.rows(DQSyncLogic::Memos);
        QString whole;
        for (SyncListRow &r : rows)
            if ((r.checked = r.cols.value(8) == id))
                whole = TSyncComm::ReceivedMemoFile(folder.path(), r.recNo);
        ASSERT_TRUE(QFile::exists(whole));
        ASSERT_TRUE(logic.removeMemos(rows, &told));
        EXPECT_TRUE(told.startsWith(QStringLiteral("1건을 삭제하였습니다"))) << told.toStdString();
        EXPECT_FALSE(QFile::exists(whole));
    }
}

// A fetch the server does not answer is told after the count, not taken for "nothing to receive".
TEST_F(SyncTwoPcsTest, AFailedFetchOfTheMemosIsTold)
{
    QTemporaryDir dir;
    dqtest::SyncServerStandIn server(dir.path(), {{"/CSlogin", kSyncOk}, {"/memo", "X|x|2024-03-05 10:30|메모"}}, {}, {},
                                     {{"/memo", QJsonArray{"drop"}}});
    ASSERT_GT(server.port, 0);
    writeSyncAccount(server.address(), "B");
    TSyncComm comm(folder.path());
    QString told;
    ASSERT_TRUE(logic.receiveMemos(comm, &told));
    EXPECT_EQ(told, QStringLiteral("수신자료가 없습니다\r") + TSyncComm::kNotFetched + QStringLiteral(" (사이트접속이 안됩니다)."));
    EXPECT_TRUE(syncMemoRows(folder.path(), "X").isEmpty());
}

// ---- Real-time posts of a row changed while its post is in flight ------------------------------

// In real-time mode a person is saved again while the post of its first save waits on the
// server, the post in flight being this PC's own or another process's. The second save is
// not lost: once the post in flight has ended (and left the row waiting, since it carried the
// older values) it is posted with the newer values, and the row ends sent.
TEST_F(SyncTwoPcsTest, ARealTimeSaveDuringThePostOfItsRowIsPostedNext)
{
    const QString id = "AAAAAAAAAAAAAAA1";
    for (const bool ownPost : {true, false}) {
        SCOPED_TRACE(ownPost ? "the post in flight is this PC's" : "the post in flight is another process's");
        QTemporaryDir dir;
        const QString gate = dir.filePath("answer");
        dqtest::SyncServerStandIn server(dir.path(), {{"/CSlogin", kSyncOk}, {"/customerUpdate", kSyncOk}},
                                         {{"/customerUpdate", gate}});
        ASSERT_GT(server.port, 0);
        writeSyncAccount(server.address(), "R");
        auto updates = [&] { return server.bodiesTo("/customerUpdate"); };
        pid_t other = 0;
        if (ownPost) {
            // The second save is made while the first post waits (from the events it lets run).
            bool saved = false;
            QTimer user;
            QObject::connect(&user, &QTimer::timeout, [&] {
                if (!saved && updates().size() == 1) {
                    saved = true;
                    queueEntry(folder.path(), id, "         1", "VVIP", "R");
                    QCoreApplication::processEvents(); // its post looks and finds the row in flight
                    QFile(gate).open(QIODevice::WriteOnly);
                }
            });
            user.start(20);
            queueEntry(folder.path(), id, "         1", "VIP", "R");
            ASSERT_TRUE(waitFor([&] { return updates().size() == 2; }));
        } else {
            queueEntry(folder.path(), id, "         1", "VIP");
            other = fork();
            ASSERT_GE(other, 0);
            if (other == 0) {
                TSyncComm comm(folder.path());
                _exit(comm.Login(false) && comm.SendQueued(id, false, false) == TSyncComm::Posted::Sent ? 0 : 1);
            }
            ASSERT_TRUE(waitFor([&] { return updates().size() == 1; }));
            queueEntry(folder.path(), id, "         1", "VVIP", "R");
            QCoreApplication::processEvents(); // its post looks and finds the row in flight
            QFile(gate).open(QIODevice::WriteOnly);
            int status = 0;
            ASSERT_EQ(waitpid(other, &status, 0), other);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            ASSERT_TRUE(waitFor([&] { return updates().size() == 2; }));
        }
        EXPECT_TRUE(waitFor([&] { return queueState(folder.path(), id) == "Y"; }));
        const auto posts = updates();
        ASSERT_EQ(posts.size(), 2);
        EXPECT_TRUE(posts[0].contains("&remark01=VIP&") || posts[0].endsWith("&remark01=VIP")) << posts[0].toStdString();
        EXPECT_TRUE(posts[1].contains("&remark01=VVIP")) << posts[1].toStdString();
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
        // The next case begins with no row.
        Dataset t;
        ASSERT_TRUE(OpenTableDQSYNC(folder.path(), t, false, false));
        ASSERT_TRUE(t.setOrder("SYNC01") && t.seekExact(id));
        ASSERT_TRUE(t.lockRecord() && t.deleteRecord() && t.unlockRecord() && t.commit());
    }
}

// A post in flight that does not end (another process holds the row's claim past every
// server time-out): the real-time save is not posted, and the user is told it waits in the
// queue, where it stays waiting.
TEST_F(SyncTwoPcsTest, ARealTimeSaveThatCannotFollowThePostInFlightIsToldToWaitInTheQueue)
{
    const QString id = "AAAAAAAAAAAAAAA1";
    dqtest::SyncServerStandIn server(serverDir.path(), {{"/CSlogin", kSyncOk}, {"/customerUpdate", kSyncOk}});
    ASSERT_GT(server.port, 0);
    writeSyncAccount(server.address(), "R", "1");
    const QString release = serverDir.filePath("release"), holding = serverDir.filePath("holding");
    queueEntry(folder.path(), id, "         1", "VIP");
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        Dataset queue;
        const bool held = OpenTableDQSYNC(folder.path(), queue, false, false) && queue.claimValue(id) == Dataset::Claim::Had;
        QFile(holding).open(QIODevice::WriteOnly);
        while (held && !QFile::exists(release))
            usleep(10000);
        _exit(held ? 0 : 1);
    }
    ASSERT_TRUE(waitFor([&] { return QFile::exists(holding); }));
    queueEntry(folder.path(), id, "         1", "VVIP", "R");
    EXPECT_TRUE(waitFor([&] { return !messages.messages.isEmpty(); }));
    QFile(release).open(QIODevice::WriteOnly);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(messages.messages, QStringList{TSyncComm::kWaitsInQueue});
    EXPECT_TRUE(server.bodiesTo("/customerUpdate").isEmpty());
    EXPECT_EQ(queueState(folder.path(), id), "N");
    EXPECT_EQ(logic.rows(DQSyncLogic::Waiting).value(0).cols.value(9), id) << "listed in 전송대기";
}

// ---- The personal record window with sync on ------------------------------------------------

const QStringList kSyncWindowTables = {"DQM.DBF",   "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQSYNC.DBF", "DQSYME.DBF",
                                       "DQDOC.DBF", "DQCOM.DBF", "DQRASA.DBF", "YQDOC.DBF", "DQREL.DBF",  "DQLST.DBF"};

class SyncRecordWindowTest : public RecordWindowFixture<TFormPriMain> {
protected:
    SyncRecordWindowTest() : RecordWindowFixture(kSyncWindowTables) {}
    void storePerson(const QString &code, const QString &memo)
    {
        Dataset dqm, events;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        events.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), events, false, false));
        PersonEntry entry;
        entry.person = {{"DQM05", code}, {"DQM01", QStringLiteral("홍길동")}};
        entry.memo = memo;
        PersonSaveContext c;
        c.dataFolder = folder.path();
        c.mode = PersonMode::Insert;
        c.memoChanged = true;
        ASSERT_EQ(PersonSave::save(dqm, events, entry, c), PersonSave::Result::Saved);
    }
    QString stored(const QString &column)
    {
        Dataset dqm;
        if (!OpenTableDQM(folder.path(), dqm, false, false) || !dqm.setOrder("DQM05") || !dqm.seekExact(code))
            return "<none>";
        return dqm.field(column).trimmed();
    }
    QString memoFile() { return xMemoLoadText(PersonTable::memoPath(folder.path(), code)); }
    void receiveMemoLine(const QString &text)
    {
        QString path;
        ASSERT_TRUE(SyncMemoLineProvider(folder.path())(code, "2024.03.05", QStringLiteral("앱"), text, path));
    }

    const QString code = "         1";
};

// Sync mode "2": the first save gives the person its sync id; the next edit, begun right after
// without leaving the person, is saved too (the id is no other PC's edit).
TEST_F(SyncRecordWindowTest, APersonSavedTwiceInARowWithSyncOnKeepsBothEdits)
{
    writeSyncAccount(QString(), "B");
    storePerson(code, QString());
    show();
    for (const QString &info : {QStringLiteral("첫 수정"), QStringLiteral("둘째 수정")}) {
        key(Qt::Key_F3);
        ASSERT_EQ(modeCaption(), "수정");
        e("DQM02")->setFocus();
        e("DQM02")->SetText(info);
        key(Qt::Key_F12);
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
        EXPECT_EQ(modeCaption(), "조회");
        EXPECT_EQ(stored("DQM02"), info);
    }
    EXPECT_EQ(stored("DQM00").size(), 16);
    Dataset queue;
    ASSERT_TRUE(OpenTableDQSYNC(folder.path(), queue, false, false));
    ASSERT_EQ(queue.queryCount(), 1);
    queue.first();
    EXPECT_EQ(queue.field("SYNC04").trimmed(), QStringLiteral("둘째 수정"));
}

// A memo received while the person is open shows when the edit begins and stays through the
// save; one received during the edit stays on top of the user's own memo change.
TEST_F(SyncRecordWindowTest, AReceivedMemoShowsInTheOpenRecordWindowAndSurvivesItsSave)
{
    writeSyncAccount(QString(), "N");
    storePerson(code, QStringLiteral("처음 메모"));
    show();
    EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("처음 메모"));

    receiveMemoLine(QStringLiteral("받은 메모"));
    key(Qt::Key_F3);
    EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("2024.03.05앱 받은 메모\n처음 메모"));
    e("DQM02")->setFocus();
    e("DQM02")->SetText(QStringLiteral("수정"));
    key(Qt::Key_F12);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
    EXPECT_EQ(memoFile(), QStringLiteral("2024.03.05앱 받은 메모\n처음 메모"));

    // The view shows the file again; a line received then is kept while the save is not of the memo.
    receiveMemoLine(QStringLiteral("둘째 받은 메모"));
    key(Qt::Key_F3);
    e("DQM02")->setFocus();
    e("DQM02")->SetText(QStringLiteral("다시 수정"));
    receiveMemoLine(QStringLiteral("편집중 받은 메모"));
    key(Qt::Key_F12);
    EXPECT_EQ(memoFile(), QStringLiteral("2024.03.05앱 편집중 받은 메모\n2024.03.05앱 둘째 받은 메모\n2024.03.05앱 받은 메모\n처음 메모"));

    // The user's own memo change keeps what was received during the edit on top of it.
    key(Qt::Key_F3);
    window->Memo1->setPlainText(window->Memo1->toPlainText() + QStringLiteral("\n내가 쓴 줄"));
    receiveMemoLine(QStringLiteral("마지막 받은 메모"));
    key(Qt::Key_F12);
    EXPECT_EQ(memoFile(), QStringLiteral("2024.03.05앱 마지막 받은 메모\n2024.03.05앱 편집중 받은 메모\n"
                                         "2024.03.05앱 둘째 받은 메모\n2024.03.05앱 받은 메모\n처음 메모\n내가 쓴 줄"));
    EXPECT_EQ(window->Memo1->toPlainText(), memoFile());
}

} // namespace
