/*
 * Builds small customer tables in a temporary folder, deletes chosen rows and checks which of them
 * xRestoreDeletedCustomer brings back. Rows are written through one Dataset and read back through
 * another, with the restore in between on the same folder. The result is compared as lists of
 * deleted flags in record order, so the order in which a test adds its rows decides the position
 * of each flag.
 */
#include "MessageRecorder.h"
#include "RestoreDeleted.h"
#include "TestSupport.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "uTableSchema.h"
#include "xSystemDQ.h"

#include <gtest/gtest.h>

using dq::xbase::Dataset;

namespace {

class RestoreDeletedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = tmp.path();
        // The tables are created empty from the schema, including ones that a given test leaves
        // without rows. A fatal failure here keeps the test body from running.
        for (const char *t : {"DQM.DBF", "DQC.DBF", "DQLST.DBF", "DQFAM.DBF", "DQCOM.DBF", "DQMS.DBF", "DQRASA.DBF", "DQREL.DBF"})
            ASSERT_TRUE(dq::createTableFromSchema(*dq::findTableSchema(QString::fromLatin1(t)), folder, QString::fromLatin1(t)).isOk()) << t;
    }

    // Appends a row with the given column values and optionally deletes it.
    void add(bool (*open)(const QString &, Dataset &, bool, bool), const QList<QPair<QString, QString>> &values, bool deleted)
    {
        Dataset t;
        ASSERT_TRUE(open(folder, t, true, false)) << t.errorText().toStdString();
        ASSERT_TRUE(t.appendBlank());
        // The new row is locked before its fields are set and unlocked after the optional
        // deletion, so values and deleted flag are written under one lock.
        ASSERT_TRUE(t.lockRecord());
        for (const auto &v : values)
            ASSERT_TRUE(t.setField(v.first, v.second)) << v.first.toStdString();
        if (deleted)
            ASSERT_TRUE(t.deleteRecord());
        ASSERT_TRUE(t.unlockRecord());
        ASSERT_TRUE(t.commit());
    }

    // Deleted flags of the rows of a table in record order.
    QList<bool> deletedFlags(bool (*open)(const QString &, Dataset &, bool, bool))
    {
        Dataset t;
        // Without this the deleted rows would be skipped and the list would hold only false
        // values.
        t.setShowDeleted(true);
        EXPECT_TRUE(open(folder, t, true, false));
        // Order 0 walks the records as they were appended and not by an index, so flag n belongs
        // to the nth add.
        t.setOrder(0);
        QList<bool> out;
        for (bool ok = t.first(); ok && !t.eof(); ok = t.next())
            out << t.isDeleted();
        return out;
    }

    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    QString folder;
};

// Codes are right-aligned in ten characters. 12 is chosen beside 123 because its digits are a
// prefix of the other's, so a loose comparison of codes would be noticed.
const QString kCode = QStringLiteral("       123");
const QString kOther = QStringLiteral("        12");

// The side tables build their keys differently: DQLST01 and DQCOM01 hold the code followed by the
// kind letter, DQFAM01 and DQMS01 the letter followed by the code. The restore has to match both
// forms.
TEST_F(RestoreDeletedTest, RecallsThePersonAndOnlyItsOwnSideRows)
{
    add(OpenTableDQM, {{"DQM05", kCode}, {"DQM01", QStringLiteral("홍길동")}}, true);
    add(OpenTableDQLST, {{"DQLST01", kCode + "M"}}, true);
    add(OpenTableDQLST, {{"DQLST01", kOther + "M"}}, true);  // another customer's row
    add(OpenTableDQLST, {{"DQLST01", kCode + "C"}}, true);   // the company with the same code
    add(OpenTableDQFAM, {{"DQFAM01", "M" + kCode}}, true);
    add(OpenTableDQMS, {{"DQMS01", "M" + kCode}}, true);
    add(OpenTableDQCOM, {{"DQCOM01", kCode + "M"}}, true);

    // Starts with a dash so that the later check proves success empties the text, not merely
    // leaves it untouched.
    QString told = QStringLiteral("-");
    // The code is passed as plain 123 although the rows store it padded to ten characters, so the
    // function has to align it itself.
    ASSERT_TRUE(xRestoreDeletedCustomer(folder, "123", "DQM", &told)) << told.toStdString();
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(deletedFlags(OpenTableDQM), QList<bool>{false});
    // Only the first row has both the right code and the letter M. The second differs in the code,
    // the third in the letter, and both stay deleted.
    EXPECT_EQ(deletedFlags(OpenTableDQLST), (QList<bool>{false, true, true}));
    EXPECT_EQ(deletedFlags(OpenTableDQFAM), QList<bool>{false});
    EXPECT_EQ(deletedFlags(OpenTableDQMS), QList<bool>{false});
    EXPECT_EQ(deletedFlags(OpenTableDQCOM), QList<bool>{false});
    EXPECT_TRUE(messages.messages.isEmpty());
    // The engine's global setting is untouched: a plain dataset still hides deleted rows.
    Dataset t;
    ASSERT_TRUE(OpenTableDQLST(folder, t, true, false));
    int visible = 0;
    for (bool ok = t.first(); ok && !t.eof(); ok = t.next())
        ++visible;
    // Three rows exist and two are still deleted, so a dataset with default settings must count
    // one.
    EXPECT_EQ(visible, 1);
}

TEST_F(RestoreDeletedTest, RefusesWhenALiveRowHasTheCodeOrNothingIsDeleted)
{
    add(OpenTableDQM, {{"DQM05", kCode}}, true);
    add(OpenTableDQM, {{"DQM05", kCode}}, false);
    add(OpenTableDQLST, {{"DQLST01", kCode + "M"}}, true);
    QString told;
    EXPECT_FALSE(xRestoreDeletedCustomer(folder, kCode, "DQM", &told));
    EXPECT_EQ(told, QStringLiteral("동일한 관리번호가 이미 존재하므로 복구가 안됩니다\r{ 관리대장 }에서 관리번호를 변경하고 나서 "
                                   "복구하셔야 합니다"));
    EXPECT_TRUE(messages.messages.isEmpty()) << "the caller shows it";
    // A refusal must change nothing: the side row that matches the code is still deleted.
    EXPECT_EQ(deletedFlags(OpenTableDQLST), QList<bool>{true});

    // A code that is only a prefix of a deleted one is not found.
    add(OpenTableDQC, {{"DQM05", QStringLiteral("      1234")}}, true);
    EXPECT_FALSE(xRestoreDeletedCustomer(folder, "123", "DQC", &told));
    EXPECT_EQ(told, QStringLiteral("해당 관리번호의 삭제된 자료가 존재하지 않습니다\r삭제자료가 존재하지 않는 이유는 { 환경정보-시스템점검 }을 "
                                   "한 상태이거나 다른 원인이 있습니다"));
}

} // namespace
