/*
 * Turns the stored user table into the fixed set of rows a window edits, and the edited rows back
 * into what the table takes. Reading goes through openUserTable, loadUsers and screenRows; writing
 * goes through rowsToSave and then saveUsers, which needs the table open. One list of columns
 * drives trimming, cutting, reading and writing. The administrator row is rebuilt in both
 * directions, so rights stored or edited for it have no effect.
 */
#include "DQPass21Logic.h"

#include "Cp949.h"
#include "Dataset.h"
#include "foundation/RowChange.h"
#include "UserTableSettings.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <array>

using dq::xbase::Dataset;

namespace {

// Ties a table column to its tUserRec member. The width counts CP949 bytes, where a Hangul
// syllable takes two: the five syllables of kAdminName make 10 and just fill UserName.
struct Column {
    const char *name;
    QString tUserRec::*member;
    int width;
};

// The table's columns and the widths the window writes.
const std::array<Column, 11> kPass21Columns = {{
    {"UserName", &tUserRec::UserName, 10},
    {"UserID", &tUserRec::UserID, 14},
    {"UserPass", &tUserRec::UserPass, 14},
    {"UserAdd", &tUserRec::UserAdd, 4},
    {"UserRep", &tUserRec::UserRep, 4},
    {"UserDel", &tUserRec::UserDel, 4},
    {"UserPrt", &tUserRec::UserPrt, 4},
    {"UserCos", &tUserRec::UserCos, 4},
    {"UserCMS", &tUserRec::UserCMS, 4},
    {"UserSup", &tUserRec::UserSup, 4},
    {"UserEna", &tUserRec::UserEna, 4},
}};

tUserRec trimmed(tUserRec u)
{
    for (const Column &c : kPass21Columns)
        u.*c.member = (u.*c.member).trimmed();
    return u;
}

tUserRec administrator(const tUserRec &stored)
{
    tUserRec a;
    a.UserName = DQPass21Logic::kAdminName;
    a.UserID = stored.UserID.trimmed();
    a.UserPass = stored.UserPass.trimmed();
    for (int r = 0; r < DQPass21Logic::RightCount; ++r)
        DQPass21Logic::right(a, DQPass21Logic::Right(r)) = DQPass21Logic::kGranted;
    a.UserEna = DQPass21Logic::kInUse;
    return a;
}

} // namespace

// Relies on the rights standing together from index 3 of kPass21Columns in enum order: Add is 0
// and gives UserAdd, Sup is 6 and gives index 9, UserSup. Moving a column there shifts the rights.
QString &DQPass21Logic::right(tUserRec &user, Right r) { return user.*kPass21Columns[3 + r].member; }
const QString &DQPass21Logic::right(const tUserRec &user, Right r) { return user.*kPass21Columns[3 + r].member; }

tUserRec DQPass21Logic::emptyUser()
{
    tUserRec u;
    for (int r = 0; r < RightCount; ++r)
        right(u, Right(r)) = kRefused;
    u.UserEna = kStopped;
    return u;
}

QList<tUserRec> DQPass21Logic::screenRows(const QList<tUserRec> &stored)
{
    QList<tUserRec> rows;
    for (int n = 0; n < kUserCount; ++n) {
        if (n >= stored.size()) {
            rows.append(emptyUser());
            continue;
        }
        tUserRec u = trimmed(stored[n]);
        for (int r = 0; r < RightCount; ++r)
            if (right(u, Right(r)).isEmpty())
                right(u, Right(r)) = r == Sup ? kRefused : kGranted;
        rows.append(u);
    }
    // Replaces the row the loop made for user 1. With nothing stored, the administrator gets a
    // blank ID and password.
    rows[0] = administrator(stored.isEmpty() ? tUserRec() : stored[0]);
    return rows;
}

QString DQPass21Logic::toggledRight(const QString &text) { return text != kRefused ? kRefused : kGranted; }
QString DQPass21Logic::toggledEnable(const QString &text) { return text != kStopped ? kStopped : kInUse; }

QList<tUserRec> DQPass21Logic::rowsToSave(const QList<tUserRec> &screen)
{
    QList<tUserRec> rows;
    for (int n = 0; n < kUserCount; ++n) {
        tUserRec u = n < screen.size() ? trimmed(screen[n]) : emptyUser();
        if (n == 0)
            u = administrator(u);
        if (u.UserID.isEmpty())
            u.UserEna = kStopped;
        for (const Column &c : kPass21Columns)
            u.*c.member = dq::cp949::leftBytes(u.*c.member, c.width);
        rows.append(u);
    }
    return rows;
}

bool DQPass21Logic::looksDeciphered(const tUserRec &stored)
{
    // Name, ID and password may hold free text, so the test rests on the columns that have a fixed
    // vocabulary.
    const tUserRec u = trimmed(stored);
    for (int r = 0; r < RightCount; ++r) {
        const QString &v = right(u, Right(r));
        if (!v.isEmpty() && v != kGranted && v != kRefused)
            return false;
    }
    return u.UserEna.isEmpty() || u.UserEna == kInUse || u.UserEna == kStopped;
}

// ---- the table ---------------------------------------------------------------------------

// Stands in for the table's opener until the openers exist: folder, table name, the table
// password from the setting, the commit level, shared.
bool openUserTable(Dataset &table, const QString &dataFolder)
{
    table.close();
    table.setFolder(dataFolder);
    table.setTableName(QStringLiteral("DQPASS21.DBF"));
    table.setPassword(UserTableSettings::tablePassword(dataFolder));
    table.setCommitLevel(xAutoSave() ? dq::xbase::CommitLevel::Full : dq::xbase::CommitLevel::Normal);
    table.setExclusive(false);
    // The login reads the users from a read-only data folder too.
    dq::viewOnlyWhereUnwritable(table);
    return table.open();
}

bool loadUsers(Dataset &table, QList<tUserRec> &stored)
{
    stored.clear();
    // Records past 30 stay unread. Records count from 1 and the list from 0, so record 1 becomes
    // stored[0]; after a failed go() the rows read so far remain in stored.
    const int count = std::min<int>(int(table.recordCount()), DQPass21Logic::kUserCount);
    for (int n = 1; n <= count; ++n) {
        if (!table.go(uint32_t(n)))
            return false;
        tUserRec u;
        for (const Column &c : kPass21Columns)
            u.*c.member = table.field(QString::fromLatin1(c.name));
        stored.append(u);
    }
    return true;
}

bool saveUsers(Dataset &table, const QList<tUserRec> &rows)
{
    for (int n = 1; n <= rows.size(); ++n) {
        // With 28 records and 30 rows, rows 1 to 28 are located and locked, while 29 and 30 are
        // appended.
        const bool append = table.recordCount() < uint32_t(n);
        if (append ? !table.appendBlank() : !(table.go(uint32_t(n)) && table.lockRecord()))
            return false;
        bool ok = true;
        // The first failed field skips the remaining ones, but the row still goes through
        // storeOrTakeBack with ok false before the method returns.
        for (const Column &c : kPass21Columns)
            ok = ok && table.setField(QString::fromLatin1(c.name), rows[n - 1].*c.member);
        if (!dq::storeOrTakeBack(table, ok, nullptr))
            return false;
    }
    return true;
}
