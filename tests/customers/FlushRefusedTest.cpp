// A new row that reached the table while the disk refused to confirm it (the flush at the
// full commit level failed) is told as not stored: the window stays in its new entry, so the
// row must not stay behind either, or the user's next F12 stores it twice.
#include "CustomerTables.h"
#include "TestSupport.h"

#include "customers/transactions/DQLstLogic.h"
#include "foundation/RowChange.h"

#include "DiskFile.h"
#include "Dataset.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using dq::xbase::Dataset;

const QString kFlushCode = "        42";

QStringList flushTestLines(const QString &folder, bool deleted)
{
    return dqtest::columnValues(folder, "DQLST.DBF", "DQLST03", deleted);
}

TEST(FlushRefusedTest, ALedgerLineWhoseFlushFailedIsStoredOnceOnTheNextTry)
{
    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), {"DQLST.DBF"});
    Dataset t;
    ASSERT_TRUE(DQLstLogic::open(folder.path(), t, kFlushCode, "M"));
    t.setCommitLevel(dq::xbase::CommitLevel::Full);
    int refused = 0;
    const auto stop = qScopeGuard([] { dq::xbase::io::setFaultProbeForTests({}); });
    dq::xbase::io::setFaultProbeForTests([&](dq::xbase::io::Op op, const QString &path, int64_t) {
        return op == dq::xbase::io::Op::Sync && path.endsWith("DQLST.DBF", Qt::CaseInsensitive) && refused++ == 0 ? ENOSPC : 0;
    });
    DQLstLogic::Line line;
    line.date = "2026.03.04";
    line.content = "첫 줄";
    line.amount = 1000;
    QString error;
    EXPECT_FALSE(DQLstLogic::saveLine(t, true, kFlushCode, "M", line, &error));
    EXPECT_GE(refused, 1) << "the row's flush was refused";
    EXPECT_TRUE(error.startsWith(QStringLiteral("디스크(또는 공유 폴더)에 남은 공간이 없어"))) << error.toStdString();
    EXPECT_EQ(flushTestLines(folder.path(), false), QStringList()) << "nothing of the refused line shows";

    // The window stayed in its new entry; the user presses F12 again.
    error.clear();
    EXPECT_TRUE(DQLstLogic::saveLine(t, true, kFlushCode, "M", line, &error)) << error.toStdString();
    dq::xbase::io::setFaultProbeForTests({});
    t.close();
    EXPECT_EQ(flushTestLines(folder.path(), false), QStringList{"첫 줄"}) << "stored once";
    EXPECT_EQ(flushTestLines(folder.path(), true), QStringList{""}) << "the first try is a blank deleted row";
}

// A change of a stored row whose flush failed is stored again by the next try: still one row.
TEST(FlushRefusedTest, AChangedRowWhoseFlushFailedStaysOneRow)
{
    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), {"DQLST.DBF"});
    Dataset t;
    ASSERT_TRUE(DQLstLogic::open(folder.path(), t, kFlushCode, "M"));
    DQLstLogic::Line line;
    line.date = "2026.03.04";
    line.content = "첫 줄";
    QString error;
    ASSERT_TRUE(DQLstLogic::saveLine(t, true, kFlushCode, "M", line, &error)) << error.toStdString();
    t.setCommitLevel(dq::xbase::CommitLevel::Full);
    int refused = 0;
    const auto stop = qScopeGuard([] { dq::xbase::io::setFaultProbeForTests({}); });
    dq::xbase::io::setFaultProbeForTests([&](dq::xbase::io::Op op, const QString &path, int64_t) {
        return op == dq::xbase::io::Op::Sync && path.endsWith("DQLST.DBF", Qt::CaseInsensitive) && refused++ == 0 ? ENOSPC : 0;
    });
    line.content = "고친 줄";
    EXPECT_FALSE(DQLstLogic::saveLine(t, false, kFlushCode, "M", line, &error));
    EXPECT_TRUE(DQLstLogic::saveLine(t, false, kFlushCode, "M", line, &error)) << error.toStdString();
    dq::xbase::io::setFaultProbeForTests({});
    t.close();
    EXPECT_EQ(flushTestLines(folder.path(), false), QStringList{"고친 줄"});
    EXPECT_EQ(flushTestLines(folder.path(), true), QStringList());
}

} // namespace
