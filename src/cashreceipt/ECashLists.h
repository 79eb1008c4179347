#pragma once
// The cash-receipt lists' rules: what the range dialog hands back, the lists' titles and
// conditions, the history's condition and the fields of one receipt line. Every value typed
// or taken from a row is bound through the engine's condition builder, so a quote in an
// item or identity number is just a character.
//
// Dates: a receipt sent at least once is found by its issue date DQEC01; one never sent
// (blank DQEC01) by its sale month DQEC02, so that "not approved" lists it in the month
// (or on a day, or in a period) of its sale.

#include "Condition.h"
#include "xPrtTemplate.h"

#include <QString>

namespace dq::xbase {
class Dataset;
}

namespace ECashLists {

enum DateKind { Cancelled = 0, Day = 1, Month = 2, Period = 3 };

// What the range dialog hands back.
struct Scope {
    int kind = Cancelled;
    QString from; // the day "YYYY.MM.DD", the month "YYYY.MM" or the period's first day
    QString to;   // the period's last day
    QString approval = QStringLiteral("A"); // "A" all, "N" not approved, "Y" approved
    // At most one of the three narrows the list (trimmed); the others are empty.
    QString identity, item, code;
};

inline const QString kPeriodList = QStringLiteral("기간별 발행내역서");
inline const QString kCustomerList = QStringLiteral("고객별 발행내역서");

// "<list> ( 일별: 2024.03.05 )", "( 월별: 2024.03 )", "( 기간: a ~ b )".
QString title(const Scope &scope, const QString &list);
// The rows of the scope (the period includes both ends; a customer code is compared
// right-aligned in 10).
dq::xbase::Condition condition(const Scope &scope);
// The history: DQEC14 equal to the code as the register passed it.
dq::xbase::Condition historyCondition(const QString &code);

// The register's sort orders: "1.문서번호순" (tag DQEC18) and "2.발행일자순" (tag DQEC01).
QStringList sortItems();
// The sort window's key: '1'..'9' items 1-9, 'A'..'E' items 10-14, each beyond the last
// item meaning the last; 0 for any other key. Items are numbered from 1.
int sortItemForKey(QChar key, int itemCount);

// ".SEQ" and ".EC01" .. ".EC18" of the current row with their Excel captions.
TPrtFields lineFields(dq::xbase::Dataset &row, const QString &seq, bool showIdentity = true);
// The amount masks of the lists.
QString bigAmount(qint64 value);   // "999,999,999"
QString smallAmount(qint64 value); // "99,999,999"

} // namespace ECashLists
