/*
 * Undeletes one customer row and then the rows in six side tables that carry the same key. The
 * customer comes first, inside its own block, so a code that is missing or already in use ends the
 * run before a side table is touched. Once that row is committed the result is true. Later
 * failures only collect table names for the message and undo nothing.
 */
#include "RestoreDeleted.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "xModule.h"

namespace {

using dq::xbase::Dataset;

// Drops trailing spaces only, so a blank-filled column compares equal to a shorter key while
// leading characters still count.
QString rtrim(QString s)
{
    while (!s.isEmpty() && s.back() == ' ')
        s.chop(1);
    return s;
}

bool recallCurrent(Dataset &t)
{
    if (!t.lockRecord())
        return false;
    // The result is kept so that the lock is released even when the recall fails; the commit runs
    // only after a good recall.
    const bool ok = t.recall();
    t.unlockRecord();
    return ok && t.commit();
}

struct SideTable {
    bool (*open)(const QString &, Dataset &, bool, bool);
    const char *tag;
    const char *column;   // the column that holds the customer's key
    bool kindFirst;       // key is kind + code (else code + kind)
};

// Every deleted row of one side table whose key column is exactly the customer's key.
bool recallSideRows(const QString &folder, const SideTable &side, const QString &code, const QString &kind, QStringList &failed)
{
    Dataset t;
    // Set before the table is opened, because the rows wanted here are the deleted ones.
    t.setShowDeleted(true);
    if (!side.open(folder, t, true, false)) {
        failed << t.tableName();
        return false;
    }
    // With the padded code K and kind "M", a kind-first table is searched for "M" + K, the others
    // for K + "M".
    const QString key = side.kindFirst ? kind + code : code + kind;
    bool ok = t.setOrder(QString::fromLatin1(side.tag));
    // Finding no row leaves ok true: a customer without entries in this table is not a failure.
    if (ok && t.seek(key)) {
        while (!t.eof() && rtrim(t.field(QString::fromLatin1(side.column))) == rtrim(key)) {
            // A row that cannot be recalled marks the table as failed, but the rows after it are
            // still tried.
            if (t.isDeleted() && !recallCurrent(t))
                ok = false;
            if (!t.next())
                break;
        }
    }
    if (!ok)
        failed << t.tableName();
    t.close();
    return ok;
}

} // namespace

bool xRestoreDeletedCustomer(const QString &dataFolder, const QString &rawCode, const QString &tableName, QString *told)
{
    const auto tell = [told](const QString &text) {
        if (told)
            *told = text;
    };
    tell(QString());
    const bool person = tableName == QLatin1String("DQM");
    const QString kind = person ? QStringLiteral("M") : QStringLiteral("C");
    // Trimmed and padded to ten characters, the form in which both the index and the column are
    // compared below.
    const QString code = xPadLeft(rawCode.trimmed(), 10);

    {
        Dataset t;
        t.setShowDeleted(true);
        const bool opened = person ? OpenTableDQM(dataFolder, t, true, false) : OpenTableDQC(dataFolder, t, true, false);
        if (!opened) {
            tell(t.errorText());
            return false;
        }
        t.setOrder(QStringLiteral("DQM05"));
        // The whole code must match: a prefix seek would take 12 for 123.
        if (!t.seekExact(code)) {
            tell(QStringLiteral("해당 관리번호의 삭제된 자료가 존재하지 않습니다\r삭제자료가 존재하지 않는 이유는 { 환경정보-시스템점검 }을 "
                                    "한 상태이거나 다른 원인이 있습니다"));
            return false;
        }
        // A live row with the same code blocks the recall, whichever row the seek landed on.
        bool live = false;
        uint32_t deletedRow = 0;
        while (!t.eof() && t.field(QStringLiteral("DQM05")) == code) {
            if (t.isDeleted()) {
                // Zero means none found yet, as record numbers start at 1. With deleted rows 4 and
                // then 9 under one code, 4 is kept and 9 stays deleted.
                if (!deletedRow)
                    deletedRow = t.recNo();
            } else {
                live = true;
            }
            if (!t.next())
                break;
        }
        if (live || !deletedRow) {
            tell(live ? QStringLiteral("동일한 관리번호가 이미 존재하므로 복구가 안됩니다\r{ 관리대장 }에서 관리번호를 변경하고 나서 "
                                           "복구하셔야 합니다")
                          : QStringLiteral("해당 관리번호의 삭제된 자료가 존재하지 않습니다\r삭제자료가 존재하지 않는 이유는 { "
                                           "환경정보-시스템점검 }을 한 상태이거나 다른 원인이 있습니다"));
            return false;
        }
        // The scan has moved past the row, so the dataset must return to it before locking.
        if (!t.go(deletedRow) || !recallCurrent(t)) {
            tell(t.errorText());
            return false;
        }
    }

    static const SideTable sides[] = {
        {OpenTableDQLST, "DQLST01", "DQLST01", false}, {OpenTableDQFAM, "DQFAM01", "DQFAM01", true},
        {OpenTableDQCOM, "DQCOM01", "DQCOM01", false}, {OpenTableDQMS, "DQMS01", "DQMS01", true},
        {OpenTableDQRASA, "DQRASA00", "DQRASA00", false}, {OpenTableDQREL, "DQREL01", "DQREL01", false},
    };
    QStringList failed;
    // The return value is not needed, since failed already holds the name of each table in
    // trouble.
    for (const SideTable &side : sides)
        recallSideRows(dataFolder, side, code, kind, failed);
    if (!failed.isEmpty())
        tell(QStringLiteral("고객자료는 복구되었으나 다음 자료의 일부를 복구하지 못했습니다\r") + failed.join(", "));
    return true;
}
