// The device ports on a pseudo-terminal pair: the test holds the master side as the
// device, COM1 is mapped to the slave, and recorded frames are written split at random
// (seeded) points; the commands the program sends are read back.
#include "CallerPorts.h"
#include "ComPortMap.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// Drives CallerPorts over a real tty without hardware: the fake device holds the master end, its
// slave path is entered in the port map as COM1, and CallerPorts opens that path like any serial
// port. Frames written to the master come back as parsed calls, and commands the program sends are
// read from the master. Both ends run in one thread, so reading turns the Qt event loop while it
// waits for bytes. The second test needs no device and checks how port names become paths and how
// a failed open is reported.
class FakeDevice {
public:
    FakeDevice()
    {
        fd_ = posix_openpt(O_RDWR | O_NOCTTY);
        // The slave can be opened only after grantpt and unlockpt; if one of the steps fails,
        // slave_ stays empty, which the test takes as "no pseudo-terminal".
        if (fd_ >= 0 && grantpt(fd_) == 0 && unlockpt(fd_) == 0)
            slave_ = QString::fromLocal8Bit(ptsname(fd_));
    }
    ~FakeDevice()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    QString slave() const { return slave_; }
    // A failed ASSERT here leaves only this function; the failure is recorded, but the caller goes
    // on.
    void write(const QByteArray &bytes) { ASSERT_EQ(::write(fd_, bytes.constData(), bytes.size()), bytes.size()); }
    // Collects what the program wrote until `size` bytes arrived (or a generous limit).
    QByteArray read(int size)
    {
        QByteArray got;
        const QDeadlineTimer limit(10000);
        while (got.size() < size && !limit.hasExpired()) {
            QCoreApplication::processEvents();
            pollfd p{fd_, POLLIN, 0};
            // The short 20 ms wait brings the loop back to the events soon, as the program's side
            // runs in this same thread.
            if (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
                char buf[256];
                // One read may bring more than was asked for; the surplus is kept, so an
                // unexpected extra byte makes the caller's comparison fail.
                const ssize_t n = ::read(fd_, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, n);
            }
        }
        return got;
    }

private:
    int fd_ = -1;
    QString slave_;
};

// Writes frame in pieces cut at seeded random points, letting the program read between.
void writeSplit(FakeDevice &device, const QByteArray &frame, QRandomGenerator &random)
{
    int at = 0;
    while (at < frame.size()) {
        // bounded() excludes its limit, so n runs from 1 to what is left: with 12 bytes to go it
        // draws 0 to 11 and n is 1 to 12. The loop therefore ends and never cuts past the frame.
        const int n = 1 + int(random.bounded(quint32(frame.size() - at)));
        device.write(frame.mid(at, n));
        at += n;
        device.read(0);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ::usleep(2000);
    }
}

TEST(CallerPortsTest, DevicesOnAPseudoTerminal)
{
    struct Case {
        const char *model;
        QByteArray onOpen;   // sent when the port opens
        QByteArray frame;    // a recorded call
        QByteArray onFrame;  // sent in answer to it
        QByteArray onTest;   // the device test's command
        const char *number;
    };
    const QByteArray usbTest = QByteArray("\x02 P", 3) + QByteArray(18, ' ') + QByteArray("\x03", 1);
    // Control bytes are joined on as separate arrays because a hex escape swallows the hex digits
    // after it. The expected numbers keep the frame's trailing blanks, four for model 7 and seven
    // for model 8.
    const QList<Case> cases = {
        {"7", "SME", "SI10315093001012345678    E", "SIE", "SME", "01012345678    "},
        {"4", "", QByteArray("\x10", 1) + "0212345678" + QByteArray("\x1F", 1), "", "?", "0212345678"},
        {"8", "", QByteArray("\x02") + "1I01098765432       " + QByteArray("\x03"), "", usbTest, "01098765432       "},
    };
    QRandomGenerator random(36);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        dqtest::TempProgramFolder folder;
        QDir(folder.path()).mkpath("LOG");
        // Declared before ports, so the master end is closed only after CallerPorts is gone.
        FakeDevice device;
        ASSERT_FALSE(device.slave().isEmpty());
        // The map entry has to exist before start(), which looks up the path to open.
        ASSERT_TRUE(dq::ComPortMap::setDevicePath(1, device.slave(), folder.path()));
        CallerPorts ports;
        QStringList pane;
        QList<ParsedCall> calls;
        QObject::connect(&ports, &CallerPorts::paneLines, [&](const QStringList &l) { pane << l; });
        QObject::connect(&ports, &CallerPorts::callParsed, [&](const ParsedCall &call) { calls << call; });
        // The array counts from 0 and ports from 1: inUse[0] is COM1.
        const bool inUse[5] = {true, false, false, false, false};
        ports.start(c.model, inUse, folder.path());
        ASSERT_TRUE(ports.isOpen(1)) << pane.join('\n').toStdString();
        EXPECT_TRUE(pane.contains(" 통신포트 COM1"));
        EXPECT_TRUE(pane.last().endsWith(" 정상적으로 준비되었습니다."));
        EXPECT_EQ(device.read(c.onOpen.size()), c.onOpen);

        writeSplit(device, c.frame, random);
        EXPECT_EQ(device.read(c.onFrame.size()), c.onFrame);
        for (int i = 0; i < 50 && calls.isEmpty(); ++i)
            device.read(0), ::usleep(10000);
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].port, 1);
        EXPECT_EQ(calls[0].line, 1);
        EXPECT_EQ(calls[0].number, QString(c.number));

        ports.test();
        EXPECT_EQ(device.read(c.onTest.size()), c.onTest);
        ports.stop();
    }
}

TEST(CallerPortsTest, PortMapDefaultsAndEntries)
{
    dqtest::TempProgramFolder folder;
    QDir(folder.path()).mkpath("LOG");
    EXPECT_EQ(dq::ComPortMap::devicePath("COM1", folder.path()), "/dev/ttyS0");
    // Without an entry COMn becomes ttyS(n-1), so COM5 gives ttyS4, and the case of the name does
    // not matter.
    EXPECT_EQ(dq::ComPortMap::devicePath("com5", folder.path()), "/dev/ttyS4");
    ASSERT_TRUE(dq::ComPortMap::setDevicePath(3, "/dev/ttyUSB0", folder.path()));
    EXPECT_EQ(dq::ComPortMap::devicePath(3, folder.path()), "/dev/ttyUSB0");
    EXPECT_EQ(dq::ComPortMap::devicePath("/dev/ttyACM1", folder.path()), "/dev/ttyACM1");
    // A port that cannot be opened is reported and skipped.
    ASSERT_TRUE(dq::ComPortMap::setDevicePath(2, folder.file("missing-tty"), folder.path()));
    CallerPorts ports;
    QStringList pane;
    QObject::connect(&ports, &CallerPorts::paneLines, [&](const QStringList &l) { pane << l; });
    const bool inUse[5] = {false, true, false, false, false};
    ports.start("4", inUse, folder.path());
    EXPECT_FALSE(ports.isOpen(2));
    EXPECT_EQ(pane, QStringList({"", " 통신포트 COM2", " 부르미 고객관리 CID 단말기가 초기화에 문제가 발생하였습니다."}));
}

} // namespace
