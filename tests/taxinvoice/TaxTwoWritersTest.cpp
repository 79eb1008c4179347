// Two PCs saving a new document at the same moment: each proposes the same next number; the
// check and the append under the table lock make the later one take the following number.
#include "TaxDocument.h"
#include "TaxFixture.h"
#include "TaxTables.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

namespace {
const char *kFolderVar = "DQ_TAX_WRITER_FOLDER";
}

// Run by the test below in a child process: waits for the start file, then saves as the entry
// window does (a taken number is answered "yes": the next number is proposed and tried).
TEST(TaxWriterAgent, DISABLED_Run)
{
    const QString folder = qEnvironmentVariable(kFolderVar);
    ASSERT_FALSE(folder.isEmpty());
    dq::xbase::Dataset header, lines;
    ASSERT_TRUE(OpenTableDQTAX(folder, header, true, false));
    ASSERT_TRUE(OpenTableDQTAXB(folder, lines, true, false));
    const QString number = TaxSave::nextNumber(header);
    QFile(folder + "/ready-" + QString::number(QCoreApplication::applicationPid())).open(QIODevice::WriteOnly);
    while (!QFile::exists(folder + "/go"))
        QThread::msleep(1);
    TaxDocument d;
    d.text.insert(QStringLiteral("DQTAX01"), number);
    d.lines[0].item = QStringLiteral("품목");
    TaxSave::Result r = TaxSave::Result::NumberTaken;
    for (int tries = 0; tries < 5 && r == TaxSave::Result::NumberTaken; ++tries) {
        r = TaxSave::save(header, lines, d, TaxSave::Mode::New, QString());
        if (r == TaxSave::Result::NumberTaken)
            d.text.insert(QStringLiteral("DQTAX01"), TaxSave::nextNumber(header));
    }
    ASSERT_EQ(r, TaxSave::Result::Saved);
}

using taxtest::TaxTablesFixture;

TEST_F(TaxTablesFixture, TwoProcessesSavingOneNewNumberStoreTwo)
{
    header.close();
    lines.close();
    QProcess writers[2];
    for (QProcess &p : writers) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(kFolderVar, folder);
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=TaxWriterAgent.DISABLED_Run", "--gtest_also_run_disabled_tests", "--gtest_brief=1"});
        ASSERT_TRUE(p.waitForStarted());
    }
    for (QProcess &p : writers)
        while (!QFile::exists(folder + "/ready-" + QString::number(p.processId())) && p.state() == QProcess::Running)
            QThread::msleep(1);
    QFile(folder + "/go").open(QIODevice::WriteOnly);
    for (QProcess &p : writers) {
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0);
    }
    ASSERT_TRUE(OpenTableDQTAX(folder, header, false, false));
    QStringList numbers;
    for (bool ok = header.first(); ok && !header.eof(); ok = header.next())
        numbers << header.field(QStringLiteral("DQTAX01")).trimmed();
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"1000-00001", "1000-00002"}));
}
