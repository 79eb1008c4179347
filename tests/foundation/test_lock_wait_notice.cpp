// A wait for a row another PC holds: after a moment the user sees what is waited for and
// may cancel; a cancelled wait writes nothing, and a wait that gets the lock goes on with
// the save and takes the notice away.
#include "LockWaitNotice.h"

#include "Dataset.h"
#include "Environment.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using dq::LockWaitNotice;
using dq::xbase::Dataset;

namespace {

class LockWaitNoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.lockTimeoutMs = 30000;
        const std::vector<dq::xbase::ColumnSpec> columns{{"NAME", 'C', 10, 0}};
        ASSERT_TRUE(Dataset::create(dir.path(), "T.DBF", columns, {}, &env).isOk());
        Dataset w(&env);
        open(w);
        ASSERT_TRUE(w.appendBlank());
        ASSERT_TRUE(w.lockRecord());
        ASSERT_TRUE(w.setField("NAME", "KIM"));
        ASSERT_TRUE(w.unlockRecord());
        ASSERT_TRUE(w.commit());
        LockWaitNotice::install();
    }
    void TearDown() override
    {
        LockWaitNotice::setShownHookForTests({});
        LockWaitNotice::uninstall();
    }
    void open(Dataset &ds)
    {
        ds.setFolder(dir.path());
        ds.setTableName("T.DBF");
        ASSERT_TRUE(ds.open()) << ds.lastError().message().toStdString();
    }
    // Lets the event loop run until the notice is gone (or a second has passed).
    static bool noticeGone()
    {
        QElapsedTimer t;
        t.start();
        while (LockWaitNotice::current() && t.elapsed() < 1000)
            QTest::qWait(50);
        return !LockWaitNotice::current();
    }

    QTemporaryDir dir;
    dq::xbase::Environment env;
};

TEST_F(LockWaitNoticeTest, EscOnTheNoticeEndsTheWaitAndNothingIsWritten)
{
    Dataset otherPc(&env), here(&env);
    open(otherPc);
    open(here);
    ASSERT_TRUE(otherPc.go(1));
    ASSERT_TRUE(otherPc.lockRecord());

    QString shown;
    LockWaitNotice::setShownHookForTests([&](QWidget *notice) {
        shown = notice->findChild<QLabel *>() ? notice->findChild<QLabel *>()->text() : QString();
        EXPECT_LE(notice->frameGeometry().width(), 1366);
        EXPECT_TRUE(notice->grab().save(dqtest::buildOutputFolder() + "/lock-wait-notice.png"));
        // The user presses Esc on the notice.
        QCoreApplication::postEvent(notice, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(here.go(1));
    EXPECT_FALSE(here.lockRecord());
    EXPECT_LT(clock.elapsed(), 10000) << "the wait went on after the cancel";
    EXPECT_TRUE(shown.contains(QStringLiteral("T.DBF"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("취소"))) << shown.toStdString();
    EXPECT_EQ(here.lastError().code(), dq::xbase::Status::Code::LockTimeout);
    EXPECT_TRUE(noticeGone());

    otherPc.unlockRecord();
    ASSERT_TRUE(here.go(1));
    EXPECT_EQ(here.field("NAME").trimmed(), QStringLiteral("KIM"));
}

TEST_F(LockWaitNoticeTest, AWaitThatGetsTheLockGoesOnAndTheNoticeGoes)
{
    Dataset otherPc(&env), here(&env);
    open(otherPc);
    open(here);
    ASSERT_TRUE(otherPc.go(1));
    ASSERT_TRUE(otherPc.lockRecord());
    std::atomic<bool> shown{false};
    LockWaitNotice::setShownHookForTests([&](QWidget *) { shown = true; });
    // The other PC lets the row go a moment after the notice came up.
    std::thread release([&] {
        while (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        otherPc.unlockRecord();
    });
    ASSERT_TRUE(here.go(1));
    const bool locked = here.lockRecord();
    release.join();
    ASSERT_TRUE(locked) << here.lastError().message().toStdString();
    EXPECT_TRUE(shown);
    ASSERT_TRUE(here.setField("NAME", "LEE"));
    ASSERT_TRUE(here.unlockRecord());
    ASSERT_TRUE(here.commit());
    EXPECT_TRUE(noticeGone());
    ASSERT_TRUE(otherPc.go(1));
    EXPECT_EQ(otherPc.field("NAME").trimmed(), QStringLiteral("LEE"));
}

} // namespace
