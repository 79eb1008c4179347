// One DQCaller per PC: two processes started on one program folder, the second hands its
// wake-up to the first and ends, and the first goes on running.
#include "SingleInstance.h"
#include "TestSupport.h"
#include "WinPath.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Checks that a name has one holder per program folder, first with objects inside one process and
// then with two real DQCaller processes. claim takes the name, and wake sends bytes to the holder
// and tells whether one answered. Both processes get their environment from the same helper, and
// the shared program folder in it is what makes them rivals for the name.
QProcessEnvironment callerEnvironment(const QString &programFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DQ_PROGRAM_FOLDER", programFolder);
    return env;
}

} // namespace

TEST(SingleInstanceTest, OneHolderPerNameAndTheHolderHearsTheWakeUp)
{
    // Comes before the holders, because the name they claim belongs to the current program folder.
    dqtest::TempProgramFolder tmp;
    dq::SingleInstance first(QStringLiteral("DQCallerTest")), second(QStringLiteral("DQCallerTest"));
    EXPECT_FALSE(dq::SingleInstance::wake(QStringLiteral("DQCallerTest"), "0000", 300)) << "nobody runs yet";
    ASSERT_TRUE(first.claim());
    EXPECT_FALSE(second.claim());
    // Attached before the wake-up is sent, since a spy does not record earlier signals.
    QSignalSpy woken(&first, &dq::SingleInstance::woken);
    EXPECT_TRUE(dq::SingleInstance::wake(QStringLiteral("DQCallerTest"), "0000"));
    // wait() sees just the signals that arrive while it runs. One that came in during wake makes
    // it time out, and the count then accepts it.
    ASSERT_TRUE(woken.wait(3000) || woken.size() == 1);
    EXPECT_EQ(woken.first().first().toByteArray(), QByteArray("0000"));
    // Another program folder is another installation: its own name.
    {
        dqtest::TempProgramFolder other;
        // The first holder still has the same name here, so the folder alone makes this claim
        // succeed.
        dq::SingleInstance elsewhere(QStringLiteral("DQCallerTest"));
        EXPECT_TRUE(elsewhere.claim());
    }
}

TEST(SingleInstanceTest, ASecondCallerProcessWakesTheFirstAndEnds)
{
    const QString program = QStringLiteral(DQ_TEST_BINARY_DIR) + "/DQCaller";
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "DQCaller is not built";
    dqtest::TempProgramFolder tmp;
    QProcess first;
    first.setProcessEnvironment(callerEnvironment(tmp.path()));
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    // The first copy holds the name once it answers a wake-up.
    bool up = false;
    // At most 200 rounds of up to 100 ms for the answer and 50 ms of pause, about 30 seconds; a
    // process that has ended stops the loop early.
    for (int i = 0; i < 200 && !up && first.state() == QProcess::Running; ++i) {
        up = dq::SingleInstance::wake(QStringLiteral("DQCaller"), "0000", 100);
        if (!up)
            QThread::msleep(50);
    }
    ASSERT_TRUE(up) << first.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(callerEnvironment(tmp.path()));
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(20000)) << "the second copy keeps running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The wake-up must not end or replace the running copy.
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    // A copy that does not follow the request to end within ten seconds is killed, so it does not
    // run on after its folder is gone.
    if (!first.waitForFinished(10000)) {
        first.kill();
        first.waitForFinished(5000);
    }
}
