// The engine window over a device on a pseudo-terminal: a call comes in, is logged, shown,
// linked to a new customer by another window, and the next call from that number names
// the customer. Calls of another PC (a child process) arrive through the poll. A call arriving
// while a real-time post to the app server waits is logged at once.
#include "../customers/CustomerTables.h"
#include "../customers/SyncServerStandIn.h"
#include "CallLog.h"
#include "ComPortMap.h"
#include "MessageRecorder.h"
#include "customers/persons/PersonSave.h"
#include "xEdit.h"
#include "customers/persons/uPriMain.h"
#include "TestSupport.h"
#include "uDQCallerMain.h"
#include "uMainDQCaller.h"

#include "uLibDQ.h"
#include "xModule.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QToolButton>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

// Holds the master side of a pseudo-terminal; the program opens the slave side as its COM port.
// What a test writes here reaches the program as bytes from the device, and what the program sends
// to the device is read back here.
struct Pty {
    int fd = posix_openpt(O_RDWR | O_NOCTTY);
    // grantpt and unlockpt must come before anyone opens the slave side; fd is already set here,
    // as member initialisers run before the constructor body.
    Pty() { grantpt(fd), unlockpt(fd); }
    ~Pty() { ::close(fd); }
    QString slave() const { return QString::fromLocal8Bit(ptsname(fd)); }
    // A failed assertion leaves only this helper: the test is marked as failed but runs on.
    void write(const QByteArray &b) { ASSERT_EQ(::write(fd, b.constData(), b.size()), b.size()); }
    // Collects what the program sent until size bytes are there or ten seconds have passed, then
    // returns what it has. A read takes up to 256 bytes, so the result can be longer than size,
    // and an exact comparison then fails too.
    QByteArray read(int size)
    {
        QByteArray got;
        const QDeadlineTimer limit(10000);
        while (got.size() < size && !limit.hasExpired()) {
            // The window under test lives in this same thread, so it can answer only while its
            // events are handled between the polls.
            QCoreApplication::processEvents();
            pollfd p{fd, POLLIN, 0};
            // The wait is kept to 20 ms so that the event loop gets its turn again soon. A hang-up
            // without data sets no POLLIN and is not read.
            if (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
                char buf[256];
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, n);
            }
        }
        return got;
    }
};

using dqtest::waitFor;

// The folder, the message recorder and the terminal are members, while the windows are locals of
// each test; so the windows are destroyed first and never outlive the files and the port they use.
class CallerEngineWindowTest : public ::testing::Test {
protected:
    // Tables, settings and the device path of port 1 are in place before a test builds its window.
    // A test that needs other settings overwrites the INI file before constructing its own.
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQC.DBF", "DQCIDT.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF"});
        QDir(folder.path()).mkpath("LOG");
        folder.write("LOG/DQCALLER.INI", "[SET]\r\nCIDIS=7\r\nCIDP1=Y\r\nSCRON=N\r\nTOPON=Y\r\n");
        ASSERT_TRUE(dq::ComPortMap::setDevicePath(1, pty.slave(), folder.path()));
    }
    // Takes the item without a null check, so the row must exist; tests wait for or check the row
    // count first.
    QString cell(TFormDQCallerMain &w, int row, int column) { return w.grid()->item(row, column)->text(); }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    Pty pty;
};

TEST_F(CallerEngineWindowTest, ACallIsLoggedShownAndLinked)
{
    const int year = QDate::currentDate().year();
    TFormMainDQCaller bar(folder.path(), folder.path());
    TFormDQCallerMain &w = *bar.engine();
    ASSERT_TRUE(bar.StartCallerId());
    EXPECT_EQ(pty.read(3), "SME");
    // The frame carries month, day and time (0315, 0930) but no year, then the number padded with
    // blanks to 15 characters, and ends with E. The row is therefore expected under the current
    // year.
    pty.write("SI10315093001012345678    E");
    EXPECT_EQ(pty.read(3), "SIE");
    // The reply to the device and the new row are waited for separately, so their order does not
    // matter.
    ASSERT_TRUE(waitFor([&] { return w.grid()->rowCount() == 1; }));
    EXPECT_EQ(cell(w, 0, 1), QStringLiteral("%1.03.15 09:30").arg(year));
    EXPECT_EQ(cell(w, 0, 2), "010-1234-5678");
    EXPECT_EQ(cell(w, 0, 3), "회선1x1");
    EXPECT_TRUE(w.callPaneText().endsWith(" 등록 안된 곳에서 전화가 걸려왔습니다."));
    const QString serial = cell(w, 0, 7);

    // F2 registers a person from the call; its save links the call's row.
    const CallLogLinker previous = PersonSave::setCallLogLinker({});
    // Setting an empty linker just above handed back the one in force. It is put back after the
    // save, since the linker belongs to no window and would otherwise stay set for later tests.
    CallLog::installPersonLink();
    QTest::keyClick(&w, Qt::Key_F2);
    TFormPriMain *person = bar.personWindow();
    ASSERT_TRUE(person->isVisible());
    EXPECT_EQ(person->edit("DQM12")->GetText().trimmed(), "010-1234-5678");
    EXPECT_EQ(person->CallSerial, serial);
    person->edit("DQM01")->SetText("홍길동");
    person->BitBtnSaveOk->click();
    PersonSave::setCallLogLinker(previous);
    const QString code = person->edit("DQM05")->GetText().trimmed();
    ASSERT_FALSE(code.isEmpty());
    // Polls directly instead of waiting for the timer; the row already shown then picks up the
    // name and code that the save linked to it.
    w.PollSharedLog();
    EXPECT_EQ(cell(w, 0, 4), "홍길동");
    EXPECT_EQ(cell(w, 0, 6), code);

    // The same number a minute later, its frame split after the time. Only the second piece brings
    // the closing E, and the two together must give one row.
    pty.write("SI103150931");
    pty.write("01012345678    E");
    ASSERT_TRUE(waitFor([&] { return w.grid()->rowCount() == 2; }));
    EXPECT_TRUE(w.callPaneText().contains(" 고객성명 : 홍길동"));
    EXPECT_TRUE(bar.lastCallButton()->text().contains("홍길동"));
    EXPECT_EQ(cell(w, 1, 6), code);
    w.grab().save(dqtest::buildOutputFolder() + "/caller-engine-standard.png");
    bar.grab().save(dqtest::buildOutputFolder() + "/caller-bar.png");

    // Ctrl+F4 deletes the selected call only after a yes.
    messages.answers.push_back(false);
    QTest::keyClick(&w, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(w.grid()->rowCount(), 2);
    // The answer is queued before the key press, because the question is asked and answered while
    // the key is handled.
    messages.answers.push_back(true);
    QTest::keyClick(&w, Qt::Key_F4, Qt::ControlModifier);
    ASSERT_EQ(w.grid()->rowCount(), 1);
    // The 09:30 row is left, so the deleted one was the 09:31 call, the latest to arrive.
    EXPECT_EQ(cell(w, 0, 1), QStringLiteral("%1.03.15 09:30").arg(year));
}

TEST_F(CallerEngineWindowTest, TablesOfAnOlderGenerationStartNoDevices)
{
    QFile::remove(folder.file("DQC.DBF"));
    // DQC comes back with three fields only, which stands for the older generation: one message is
    // shown, port 1 stays closed, yet the engine window is still visible.
    Dataset::create(folder.path(), "DQC.DBF", {{"DQM05", 'C', 10, 0}, {"DQM64", 'N', 10, 0}, {"DQM65", 'C', 170, 0}});
    TFormMainDQCaller bar(folder.path(), folder.path());
    EXPECT_FALSE(bar.StartCallerId());
    EXPECT_EQ(messages.messages, QStringList{CallerCore::kGenerationMessage});
    EXPECT_FALSE(bar.engine()->ports().isOpen(1));
    EXPECT_TRUE(bar.engine()->isVisible());
}

TEST_F(CallerEngineWindowTest, AwayNoticeOnlyForLiveCalls)
{
    folder.write("LOG/DQCALLER.INI", "[SET]\r\nCIDIS=3\r\nCIDP1=N\r\nSCRON=N\r\nTOPON=Y\r\nOKCALL=Y\r\nMYCALL=010-9999-0000\r\n");
    TFormDQCallerMain w(folder.path(), folder.path());
    QList<TxSMS> sent;
    CallerCallbacks cb;
    // Collects the notices in a list, so the test can count them and look at their content.
    cb.sendSms = [&](TxSMS &sms) { sent << sms; };
    w.setCallbacks(cb);
    w.StartDevices(true);
    w.OnCallArrived(1, 1, {}, "2026.03.15 09:30", "0311112222", "B", {}); // from the device's memory
    // Neither the remembered call nor a text message may cause a notice, though both get a row:
    // the grid ends with three rows and one notice.
    w.OnSmsArrived("회선9", "2026.03.15 09:31", "q1", "문자", "0311112222");
    EXPECT_TRUE(sent.isEmpty());
    // Same number as before, but without the "B" mark, so this one counts as live and sends the
    // single notice to the MYCALL number.
    w.OnCallArrived(1, 1, {}, "2026.03.15 09:32", "0311112222", {}, {});
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].Phone, "010-9999-0000");
    EXPECT_TRUE(sent[0].SenderNo.isEmpty());
    EXPECT_TRUE(sent[0].Message.contains(xPhoneFormat("0311112222")));
    EXPECT_EQ(w.grid()->rowCount(), 3);
    EXPECT_EQ(w.grid()->item(1, 3)->background().color(), QColor(0, 255, 0)) << "a message's line cell is lime";
    EXPECT_EQ(w.grid()->item(0, 1)->background().color(), QColor(Qt::yellow));
}

TEST_F(CallerEngineWindowTest, NarrowLayoutAndCallsOfAnotherPc)
{
    // Both passes share one folder, so the second may start with rows of the first; row counts are
    // therefore taken relative to the count before the call.
    for (const char *announce : {"Y", "N"}) {
        SCOPED_TRACE(announce);
        folder.write("LOG/DQCALLER.INI",
                     QByteArray("[SET]\r\nCIDIS=3\r\nCIDP1=N\r\nSCRON=N\r\nSCRIS=2\r\nCIDSH=") + announce + "\r\n");
        TFormDQCallerMain w(folder.path(), folder.path());
        w.setPollInterval(50);
        w.StartDevices(true);
        w.show();
        const int before = w.grid()->rowCount();
        w.OnCallArrived(1, 1, {}, "2026.03.15 09:30", "0311112222", {}, {});
        const QString mine = w.callPaneText();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DQ_CALLER_CHILD_FOLDER", folder.path());
        env.insert("DQ_CALLER_CHILD_DATE", "2026.03.14 08:00");
        child.setProcessEnvironment(env);
        // The other PC is this same test program started again, running only the CallerCoreChild
        // tests; folder and call date reach it through the environment.
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CallerCoreChild.*"});
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitCode(), 0);
        // Two more rows: this window's own call and the child's, which the 50 ms poll brings in
        // once events are handled again.
        ASSERT_TRUE(waitFor([&] { return w.grid()->rowCount() == before + 2; }));
        // The child's call is dated a day earlier than the window's own, yet comes after it: a
        // polled row is appended, not sorted in by date.
        EXPECT_EQ(w.grid()->item(before + 1, 1)->text(), "2026.03.14 08:00");
        if (QByteArray(announce) == "Y")
            EXPECT_TRUE(w.callPaneText().contains("1234-5678"));
        else
            EXPECT_EQ(w.callPaneText(), mine);
        if (QByteArray(announce) == "Y")
            w.grab().save(dqtest::buildOutputFolder() + "/caller-engine-narrow.png");
    }
}

// Real-time sync: a person saved while the app server takes its time is saved at once, and a
// call arriving while its post waits on the server is logged and shown then, not after it.
TEST_F(CallerEngineWindowTest, ACallArrivingWhileARealTimePostWaitsIsLoggedAtOnce)
{
    dqtest::createTables(folder.path(), {"DQSYNC.DBF"});
    QTemporaryDir serverDir;
    const QString gate = serverDir.filePath("answer");
    // The login is answered at once, while the answer to /customerUpdate is held back until the
    // gate file exists.
    dqtest::SyncServerStandIn server(serverDir.path(), {{"/CSlogin", dqtest::kSyncOk}, {"/customerUpdate", dqtest::kSyncOk}},
                                     {{"/customerUpdate", gate}});
    ASSERT_GT(server.port, 0);
    dqtest::writeSyncAccount(server.address(), "R");
    TFormMainDQCaller bar(folder.path(), folder.path());
    TFormDQCallerMain &w = *bar.engine();
    ASSERT_TRUE(bar.StartCallerId());
    EXPECT_EQ(pty.read(3), "SME");

    // Once the post waits on the server, a call comes in; the server answers only once the
    // call shows in the list.
    bool called = false, answered = false;
    QTimer watch;
    watch.setInterval(10);
    // Runs from the event loop of the thread that also saves and posts. Were the call held up
    // until the post ended, no row would appear, the gate would stay shut and the wait for "Y"
    // below would fail.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!called && server.paths().contains("/customerUpdate")) {
            called = true;
            pty.write("SI10315093001012345678    E");
        } else if (called && !answered && w.grid()->rowCount() == 1) {
            answered = true;
            // Opening for writing creates the file, and its mere existence releases the server's
            // answer.
            QFile(gate).open(QIODevice::WriteOnly);
        }
    });
    watch.start();

    TFormPriMain *person = bar.personWindow();
    person->show();
    person->SpeedButtonNew->click();
    ASSERT_EQ(person->GroupBoxBase->title(), "입력");
    person->edit("DQM01")->SetText("홍길동");
    person->BitBtnSaveOk->click();
    EXPECT_EQ(person->GroupBoxBase->title(), "조회") << "the save did not wait for the server";
    // Opens the queue table afresh on each call, so it sees what is stored now; an empty string
    // means the table did not open or has no row.
    const auto queueState = [&] {
        Dataset t;
        return OpenTableDQSYNC(folder.path(), t, false, false) && t.first() ? t.field("SYNC12").trimmed() : QString();
    };
    // Straight after the save the entry is queued but not yet answered; it turns to "Y" only while
    // the wait below handles events.
    EXPECT_EQ(queueState(), "N");
    EXPECT_TRUE(waitFor([&] { return queueState() == "Y"; })) << "the post was answered once the call showed";
    EXPECT_TRUE(called);
    EXPECT_TRUE(answered);
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(cell(w, 0, 2), "010-1234-5678");
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
}

// A settings file without TOPON and SPMON (a fresh PC) takes the program's own defaults: the
// last call shows on the bar's button, and a short number is logged without "스팸".
TEST_F(CallerEngineWindowTest, MissingKeysTakeTheProgramsDefaults)
{
    folder.write("LOG/DQCALLER.INI", "[SET]\r\nCIDIS=7\r\nCIDP1=Y\r\nSCRON=N\r\n");
    TFormMainDQCaller bar(folder.path(), folder.path());
    TFormDQCallerMain &w = *bar.engine();
    ASSERT_TRUE(bar.StartCallerId());
    EXPECT_EQ(pty.read(3), "SME");
    pty.write("SI103150930");
    // Seven digits and eight blanks fill the same 15 characters as a longer number does.
    pty.write("1234567        E");
    ASSERT_TRUE(waitFor([&] { return w.grid()->rowCount() == 1; }));
    EXPECT_TRUE(bar.lastCallButton()->text().contains("4567")) << bar.lastCallButton()->text().toStdString();
    // Read from the log table itself, since the memo field is what has to stay free of the mark,
    // whatever the grid shows.
    Dataset log;
    log.setFolder(folder.path());
    log.setTableName("DQCIDT.DBF");
    ASSERT_TRUE(log.open());
    ASSERT_TRUE(log.first());
    EXPECT_FALSE(log.field("CIDMEMO").contains(QStringLiteral("스팸"))) << log.field("CIDMEMO").toStdString();
}

} // namespace
