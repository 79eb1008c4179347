#pragma once
// A data folder where customer numbers hold data each in one of the ways a customer's data stay
// under a number (a live customer, a deleted one whose memo stays, a picture, ledger lines, a
// side row) and one number holds nothing, for the tests of the rule that a number still
// holding data is given to no new customer. For persons (kind "M") and companies ("C").

#include "CustomerTables.h"
#include "Cp949.h"
#include "WinPath.h"
#include "customers/CustomerNumbers.h"
#include "customers/persons/PersonTable.h"

#include "Dataset.h"
#include "uLibDQ.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

namespace dqtest {

enum class NumberHolder { LiveRow, DeletedRowWithMemo, Picture, LedgerLines, SideRow, Free, CallRow };
constexpr int kNumberHolderCount = 7;

struct HeldNumber {
    NumberHolder holder;
    const char *what;
    QString code; // as stored: 10 bytes, right-aligned
};

// The tables made in the folder: the customer table, every table keyed by a customer number,
// the audit and sync tables, and what the ledgers open besides.
inline QStringList heldNumberTables()
{
    return {"DQM.DBF",   "DQC.DBF",    "DQEVENT.DBF", "DQSYNC.DBF", "DQCCM.DBF",  "DQMS.DBF",  "DQFAM.DBF",
            "DQLST.DBF", "DQCOM.DBF",  "DQREL.DBF",   "DQDOC.DBF",  "YQDOC.DBF",  "DQRASA.DBF", "DQCMEM.DBF",
            "DQMODEL.DBF", "DQCIDT.DBF", "DQCID.DBF"};
}

// The file of a customer's memo or picture (relative as CustomerNumbers names it).
inline QString heldNumberPath(const QString &folder, const QString &relative) { return dq::winJoin(folder, relative); }

inline void heldNumberFile(const QString &path, const QString &text)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dq::cp949::encode(text));
}

// The text of a file of the folder as stored; "<none>" when it does not exist.
inline QString heldNumberFileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? dq::cp949::decode(f.readAll()) : QStringLiteral("<none>");
}

// The memo text the fixture writes for the customer who held code.
inline QString heldNumberMemo(const QString &code) { return QStringLiteral("옛 고객 %1의 메모").arg(code.trimmed()); }

// A customer row of kind (its name, deleted when asked) through the table's opener.
inline void heldNumberCustomer(const QString &folder, const QString &kind, const QString &code, const QString &name,
                               bool deleted = false)
{
    dq::xbase::Dataset t;
    ASSERT_TRUE((kind == "C" ? OpenTableDQC : OpenTableDQM)(folder, t, false, false));
    ASSERT_TRUE(t.appendBlank());
    ASSERT_TRUE(t.setField("DQM05", code));
    ASSERT_TRUE(t.setField("DQM01", name));
    if (deleted)
        ASSERT_TRUE(t.deleteRecord());
    ASSERT_TRUE(t.unlockRecord());
    ASSERT_TRUE(t.commit());
}

// Makes the tables (heldNumberTables) and the numbers of kind: from first on, step apart, one
// per holder in the order of NumberHolder, so the numbers right after each are free. The
// live customer is named "옛 고객"; the deleted one's memo holds heldNumberMemo(); the ledger
// line and the side row (persons: an insurance row, companies: other details) are live rows.
// The call row is a call logged for a customer of the kind who is gone with the table's pack
// (persons' in the older log, companies' in the current one); the free number has a call of
// the other kind, which holds nothing for this kind.
inline QList<HeldNumber> seedHeldNumbers(const QString &folder, const QString &kind, int first = 110, int step = 10)
{
    QList<HeldNumber> numbers;
    [&] { createTables(folder, heldNumberTables()); }();
    const bool company = kind == "C";
    auto code = [&](int i) { return PersonTable::padCode(QString::number(first + i * step)); };
    const QString name = QStringLiteral("옛 고객");

    numbers << HeldNumber{NumberHolder::LiveRow, "a live customer", code(0)};
    heldNumberCustomer(folder, kind, code(0), name);

    numbers << HeldNumber{NumberHolder::DeletedRowWithMemo, "a deleted customer whose memo stays", code(1)};
    heldNumberCustomer(folder, kind, code(1), name, true);
    heldNumberFile(heldNumberPath(folder, CustomerNumbers::memoRelative(kind, code(1))), heldNumberMemo(code(1)));

    numbers << HeldNumber{NumberHolder::Picture, "a picture", code(2)};
    heldNumberFile(heldNumberPath(folder, CustomerNumbers::pictureRelative(kind, code(2))), QStringLiteral("그림"));

    numbers << HeldNumber{NumberHolder::LedgerLines, "ledger lines", code(3)};
    {
        dq::xbase::Dataset lst;
        EXPECT_TRUE(OpenTableDQLST(folder, lst, false, false));
        appendRow(lst, {{"DQLST01", code(3) + kind}, {"DQLST02", "2024.03.05"}, {"DQLST03", QStringLiteral("미수 55,000")}});
    }

    numbers << HeldNumber{NumberHolder::SideRow, company ? "other details" : "an insurance row", code(4)};
    {
        dq::xbase::Dataset side;
        if (company) {
            EXPECT_TRUE(OpenTableDQCOM(folder, side, false, false));
            appendRow(side, {{"DQCOM01", code(4) + kind}});
        } else {
            EXPECT_TRUE(OpenTableDQCCM(folder, side, false, false));
            appendRow(side, {{"DQCCM01", code(4)}, {"DQCCM12", QStringLiteral("12가3456")}});
        }
    }

    numbers << HeldNumber{NumberHolder::Free, "nothing (a call of the other kind)", code(5)};
    numbers << HeldNumber{NumberHolder::CallRow, "a call", code(6)};
    {
        dq::xbase::Dataset older, current;
        EXPECT_TRUE(OpenTableDQCID(folder, older, false, false));
        EXPECT_TRUE(OpenTableDQCIDT(folder, current, false, false));
        const QString callKind = company ? "C" : "P";
        appendRow(company ? current : older, {{"CIDSERI", code(6)}, {"CIDMODE", callKind}, {"CIDDATE", "2024.03.05"},
                                              {"CIDTELE", "02-555-0101"}, {"CIDNAME", name}});
        appendRow(current, {{"CIDSERI", code(5)}, {"CIDMODE", company ? "P" : "C"}, {"CIDDATE", "2024.03.06"}});
    }
    return numbers;
}

// What a held number keeps whatever happens to it: the deleted customer's memo text, the
// picture, the ledger line and the side row, as the fixture wrote them. "" when all of it is
// there, else what is missing.
inline QString heldNumberLeftovers(const QString &folder, const QString &kind, const HeldNumber &n)
{
    switch (n.holder) {
    case NumberHolder::DeletedRowWithMemo:
        return heldNumberFileText(heldNumberPath(folder, CustomerNumbers::memoRelative(kind, n.code)))
                       == heldNumberMemo(n.code)
                   ? QString()
                   : QStringLiteral("the memo");
    case NumberHolder::Picture:
        return QFileInfo::exists(heldNumberPath(folder, CustomerNumbers::pictureRelative(kind, n.code)))
                   ? QString()
                   : QStringLiteral("the picture");
    case NumberHolder::LedgerLines:
        return liveRowsWith(folder, "DQLST.DBF", "DQLST01", n.code + kind) == 1 ? QString()
                                                                                  : QStringLiteral("the ledger line");
    case NumberHolder::SideRow:
        return (kind == "C" ? liveRowsWith(folder, "DQCOM.DBF", "DQCOM01", n.code + kind)
                            : liveRowsWith(folder, "DQCCM.DBF", "DQCCM01", n.code))
                       == 1
                   ? QString()
                   : QStringLiteral("the side row");
    case NumberHolder::CallRow:
        return liveRowsWith(folder, kind == "C" ? "DQCIDT.DBF" : "DQCID.DBF", "CIDSERI", n.code) == 1
                   ? QString()
                   : QStringLiteral("the call");
    case NumberHolder::LiveRow:
    case NumberHolder::Free:
        break;
    }
    return QString();
}

} // namespace dqtest
