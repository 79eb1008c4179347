// The raw printer port: which targets are devices or files and which are print queues, and
// that a file target keeps every job written to it.
#include "RawPort.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(RawPort, TargetsNameADeviceAFileOrAQueue)
{
    struct Case {
        QString target;
        QString device; // empty: a print queue
    };
    const QList<Case> cases = {
        {"LPT1", "/dev/lp0"},  {"lpt1:", "/dev/lp0"},   {" LPT1 ", "/dev/lp0"},
        {"/dev/usb/lp0", "/dev/usb/lp0"}, {"SRP350", ""}, {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dq::RawPort::devicePath(c.target), c.device) << c.target.toStdString();
}

TEST(RawPort, FileTargetAppendsEachJobAndAMissingFolderFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("port.bin");
    for (const char *job : {"one", "two"}) {
        dq::RawPort port(path);
        ASSERT_TRUE(port.open()) << port.errorString().toStdString();
        ASSERT_TRUE(port.write(job) && port.close());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "onetwo");

    dq::RawPort missing(dir.filePath("no/such/port.bin"));
    EXPECT_FALSE(missing.open());
    EXPECT_TRUE(missing.errorString().contains(QStringLiteral("출력할 수 없습니다")));
}
