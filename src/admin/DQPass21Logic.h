#pragma once
// The rules of the user window (TFormDQPass21) and the reading and writing of its table
// DQPASS21.DBF, without widgets.
//
// The table holds one user per record, record n being user n; the window always works on
// exactly kUserCount users. Record 1 is the administrator ("전산관리자"), who always keeps
// every right and stays in use.

#include <QList>
#include <QString>

namespace dq::xbase {
class Dataset;
}

// One user as the window holds it: the table's eleven columns in order.
struct tUserRec {
    QString UserName; // the window allows 10 bytes
    QString UserID;   // 14 bytes, letters and digits
    QString UserPass; // 14 bytes, letters and digits, stored as typed
    QString UserAdd;  // the seven rights: "가능" or "불가"
    QString UserRep;
    QString UserDel;
    QString UserPrt;
    QString UserCos;
    QString UserCMS;
    QString UserSup;
    QString UserEna;  // "사용" or "중지"

    bool operator==(const tUserRec &) const = default;
};

class DQPass21Logic {
public:
    static constexpr int kUserCount = 30;
    static inline const QString kGranted = QStringLiteral("가능");
    static inline const QString kRefused = QStringLiteral("불가");
    static inline const QString kInUse = QStringLiteral("사용");
    static inline const QString kStopped = QStringLiteral("중지");
    static inline const QString kAdminName = QStringLiteral("전산관리자");

    // The seven rights in column order (UserAdd .. UserSup).
    enum Right { Add, Rep, Del, Prt, Cos, CMS, Sup, RightCount };
    static QString &right(tUserRec &user, Right r);
    static const QString &right(const tUserRec &user, Right r);

    // The 30 rows the window shows, from the rows read from the table (record 1 first; at
    // most 30 are used): blank rights of a stored row read as granted, except the
    // supervisor right, which reads as refused; the enable text is taken as stored; rows
    // past the table are empty, every right refused and stopped; texts are trimmed. Row 1 is
    // the administrator: the fixed name, the stored ID and password, everything granted.
    static QList<tUserRec> screenRows(const QList<tUserRec> &stored);
    static tUserRec emptyUser();

    // A click on a right cell / the enable cell of rows 2..30.
    static QString toggledRight(const QString &text);  // "불가" <-> "가능" (anything else -> "불가")
    static QString toggledEnable(const QString &text); // "중지" <-> "사용" (anything else -> "중지")
    // The cell is drawn blue when true, red otherwise.
    static bool isGranted(const QString &text) { return text == kGranted || text == kInUse; }

    // The rows as they are written: exactly 30, row 1 as the administrator, a user without
    // ID stopped, every text cut to its column's width without splitting a character.
    static QList<tUserRec> rowsToSave(const QList<tUserRec> &screen);

    // A stored row whose right or enable columns hold something other than the window's
    // words (or blank) was not deciphered: the table password does not match the table.
    static bool looksDeciphered(const tUserRec &stored);
};

// ---- the table ---------------------------------------------------------------------------

// Opens DQPASS21.DBF in dataFolder shared, with the table password of UserTableSettings and
// the full commit level while automatic saving is on. False (reason in table.lastError())
// when it cannot be opened.
bool openUserTable(dq::xbase::Dataset &table, const QString &dataFolder);

// Reads records 1 .. the record count (30 at most) as stored.
bool loadUsers(dq::xbase::Dataset &table, QList<tUserRec> &stored);

// Writes rows (as rowsToSave gives them) to records 1..n, appending records the table lacks;
// each row under its own record lock, committed. Stops at the first failure (false, reason
// in table.lastError()); the rows before it stay written.
bool saveUsers(dq::xbase::Dataset &table, const QList<tUserRec> &rows);
