#pragma once
// The caller-ID device of DQCaller on the X desk: a pseudo terminal the program opens as its
// COM1 (ComPortMap), on which a test puts the frames a device sends for a call.
#include "XDesk.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

struct CallerLine {
    int fd = posix_openpt(O_RDWR | O_NOCTTY);
    CallerLine() { grantpt(fd), unlockpt(fd); }
    ~CallerLine() { ::close(fd); }
    CallerLine(const CallerLine &) = delete;
    CallerLine &operator=(const CallerLine &) = delete;
    QString device() const { return QString::fromLocal8Bit(ptsname(fd)); }
    void write(const QByteArray &b) { ASSERT_EQ(::write(fd, b.constData(), b.size()), b.size()); }
    // A call from number, as the device (model 7) sends it: date MMDD, time HHMM, the number.
    void call(const QString &number, const QByteArray &time = "0931")
    {
        write("SI10315" + time + number.leftJustified(15, QLatin1Char(' ')).toLatin1() + "E");
    }
    // The mobile number of the first person of the data folder, digits only: a registered caller.
    static QString registeredNumber(const QString &data)
    {
        dq::xbase::Dataset dqm;
        if (!OpenTableDQM(data, dqm, false, false) || !dqm.go(1))
            return {};
        return xDigitsOnly(dqm.field("DQM12"));
    }
    // Starts DQCaller as a program of its own on programFolder (its LOG settings, its data folder).
    static bool startProgram(QProcess &program, const QString &programFolder)
    {
        const QString path = QStringLiteral(DQ_TEST_BINARY_DIR) + "/DQCaller";
        if (!QFileInfo(path).isExecutable()) {
            ADD_FAILURE() << "DQCaller is not built";
            return false;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DQ_PROGRAM_FOLDER", programFolder);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(path, {});
        return program.waitForStarted(10000);
    }
    // Ends the program started on the line (DQCaller as its own process), killed if it does not go.
    static void endProgram(QProcess &program)
    {
        if (program.state() == QProcess::NotRunning)
            return;
        program.terminate();
        if (!program.waitForFinished(5000)) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    // Waits until the program has said what it says when it opens the device.
    bool heard(int size, int ms = 10000)
    {
        QByteArray got;
        return xdesk::waitUntil([&] {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
                char buf[256];
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, n);
            }
            return got.size() >= size;
        }, ms);
    }
};
