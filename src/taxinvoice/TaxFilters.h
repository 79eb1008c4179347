#pragma once
// The conditions of the tax-document list and its dialogs: quick search, scope, the two issue
// lists and the per-company history. Every value typed or read from a row is bound through
// the engine's condition builder, so a quote in a company name is just a character.

#include "Condition.h"

#include <QString>

namespace TaxFilters {

// Date kinds of the range and scope dialogs.
enum DateKind { NoDate = 0, Day = 1, Month = 2, Period = 3, AnyDate = 4 };

struct DateRange {
    int kind = NoDate;
    QString from; // day "YYYY.MM.DD", month "YYYY.MM", or the period's first day
    QString to;   // the period's last day
};

// The quick search's text after its blanks (and for kind 1 its dashes) are removed.
QString searchText(int kind, const QString &text);
// Kind 1: the search column DQTAX65 contains the text; kind 2: the issue date contains it.
dq::xbase::Condition searchCondition(int kind, const QString &text);
// A leading "/" asks for a buyer code: the rest right-aligned in 10 (empty when text does not
// start with "/").
QString buyerCodeOf(const QString &text);

// The list's scope: never the statement-only documents ("제외"), the date condition and the
// send option (1 all, 2 not sent, 3 sent).
dq::xbase::Condition scopeCondition(const DateRange &dates, int sendOption);

// Company kind 1 all, 2 by name (DQTAX05), 3 by business number (DQTAX04).
dq::xbase::Condition companyCondition(int corpKind, const QString &value);
// The period issue list: dates (the period includes its end), company, issue option (1 all,
// 2 only "제외", 3 all but "제외").
dq::xbase::Condition periodListCondition(const DateRange &dates, int corpKind, const QString &corpValue,
                                         int issueOption);
// The per-company issue list: the same dates (end included) and company.
dq::xbase::Condition companyListCondition(const DateRange &dates, int corpKind, const QString &corpValue);
// The per-company history: DQTAX04 equal to bizNo as stored (blank finds rows without one).
dq::xbase::Condition historyCondition(const QString &bizNo);

// The titles of the two issue lists.
QString periodListTitle(const DateRange &dates);
QString companyListTitle(const DateRange &dates);

} // namespace TaxFilters

namespace dq::xbase {
class Dataset;
}

namespace TaxSearch {
inline const QString kNoBuyerText = QStringLiteral("업체번호가 없습니다. 찾을 자료를 다시 입력하세요");
inline const QString kNothingText = QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요");

enum class Outcome { NoBuyer, Nothing, One, Many };
struct Result {
    Outcome outcome = Outcome::Nothing;
    int count = 0;
    uint32_t recno = 0; // One: the row found (also current)
    QString message;    // what the window shows ("해당자료가 3개 존재합니다." for Many)
};
// The quick search on the dialog's own table: "/code" seeks the buyer code exactly (tag
// DQTAX03); otherwise kind 1 or 2 as a condition (the scope, when given, is not part of it;
// a blank text keeps the filter in force). The table keeps the search's filter.
Result run(dq::xbase::Dataset &table, int kind, const QString &text);
} // namespace TaxSearch
