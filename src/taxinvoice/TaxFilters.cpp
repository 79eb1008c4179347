/*
 * Turns the choices of the search, scope and list dialogs into Condition objects and list titles,
 * and runs the quick search on a table. The builders hold no state: dateCondition and
 * companyCondition supply shared pieces that the list functions join with &&, and a choice that
 * restricts nothing becomes Condition::always(). TaxSearch::run first asks buyerCodeOf whether the
 * text is a buyer code; if so it seeks by index, otherwise it sets searchCondition as the table's
 * filter and counts the rows.
 */
#include "TaxFilters.h"

#include "TaxTables.h"

using dq::xbase::Condition;
using dq::xbase::Field;

namespace {

// NoDate, AnyDate and unknown kinds all reach the default branch and restrict nothing, so callers
// can join the result with && without testing the kind.
Condition dateCondition(const TaxFilters::DateRange &d)
{
    const Field date(QStringLiteral("DQTAX02"));
    switch (d.kind) {
    case TaxFilters::Day:
        return date.equals(d.from);
    case TaxFilters::Month:
        return date.substr(1, 7).equals(d.from);
    case TaxFilters::Period:
        // Dates stored as "YYYY.MM.DD" sort as text in calendar order, so a plain text range
        // works.
        return date.between(d.from, d.to);
    default:
        return Condition::always();
    }
}

} // namespace

QString TaxFilters::searchText(int kind, const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    // TaxTables::searchColumn stores DQTAX65 without blanks or dashes, so the typed text must lose
    // them too: "123-45" becomes "12345".
    if (kind == 1)
        t.remove(QLatin1Char('-'));
    return t;
}

Condition TaxFilters::searchCondition(int kind, const QString &text)
{
    const QString t = searchText(kind, text);
    return Field(kind == 2 ? QStringLiteral("DQTAX02") : QStringLiteral("DQTAX65")).contains(t);
}

QString TaxFilters::buyerCodeOf(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    // Blanks are already gone, so " / 12 3" still counts as a code and becomes "123",
    // right-aligned as the buyer index expects.
    if (!t.startsWith(QLatin1Char('/')))
        return QString();
    return TaxTables::padBuyer(t.mid(1));
}

Condition TaxFilters::scopeCondition(const DateRange &dates, int sendOption)
{
    Condition c = Field(QStringLiteral("DQTAX21")).notEquals(QStringLiteral("제외"));
    if (dates.kind >= Day && dates.kind <= Period)
        c = c && dateCondition(dates);
    // Both options use the same sentCondition, one negated, so they stay opposites when its rules
    // change. Other values leave the send state open.
    if (sendOption == 2)
        c = c && !TaxTables::sentCondition();
    else if (sendOption == 3)
        c = c && TaxTables::sentCondition();
    return c;
}

Condition TaxFilters::companyCondition(int corpKind, const QString &value)
{
    // A blank value means no restriction, not a search for blank companies.
    if (value.trimmed().isEmpty() || corpKind == 1)
        return Condition::always();
    return Field(corpKind == 3 ? QStringLiteral("DQTAX04") : QStringLiteral("DQTAX05")).equals(value.trimmed());
}

// Unlike scopeCondition, this keeps the "제외" documents unless issueOption is 3.
Condition TaxFilters::periodListCondition(const DateRange &dates, int corpKind, const QString &corpValue,
                                          int issueOption)
{
    Condition c = dateCondition(dates) && companyCondition(corpKind, corpValue);
    if (issueOption == 2)
        c = c && Field(QStringLiteral("DQTAX21")).equals(QStringLiteral("제외"));
    else if (issueOption == 3)
        c = c && Field(QStringLiteral("DQTAX21")).notEquals(QStringLiteral("제외"));
    return c;
}

Condition TaxFilters::companyListCondition(const DateRange &dates, int corpKind, const QString &corpValue)
{
    return dateCondition(dates) && companyCondition(corpKind, corpValue);
}

// Does not go through companyCondition, which would turn a blank number into every row.
Condition TaxFilters::historyCondition(const QString &bizNo)
{
    return Field(QStringLiteral("DQTAX04")).equals(bizNo);
}

QString TaxFilters::periodListTitle(const DateRange &d)
{
    switch (d.kind) {
    case Day:
        return QStringLiteral("기간별 발행내역서 ( 일별: ") + d.from + QStringLiteral(" )");
    case Month:
        return QStringLiteral("기간별 발행내역서 ( 월별: ") + d.from + QStringLiteral(" )");
    default:
        return QStringLiteral("기간별 발행내역서 ( 기간: ") + d.from + QStringLiteral(" ~ ") + d.to + QStringLiteral(" )");
    }
}

QString TaxFilters::companyListTitle(const DateRange &d)
{
    switch (d.kind) {
    case Day:
        return QStringLiteral("업체별 세금계산서 발행내역 ( 일별: ") + d.from + QStringLiteral(" )");
    case Month:
        return QStringLiteral("업체별 세금계산서 발행내역 ( 월별: ") + d.from + QStringLiteral(" )");
    default:
        return QStringLiteral("업체별 세금계산서 발행내역 ( 기간: ") + d.from + QStringLiteral(" ~ ") + d.to
            + QStringLiteral(" )");
    }
}

#include "Dataset.h"

TaxSearch::Result TaxSearch::run(dq::xbase::Dataset &table, int kind, const QString &text)
{
    Result r;
    const QString code = TaxFilters::buyerCodeOf(text);
    if (!code.isEmpty()) {
        const int order = table.order();
        table.setOrder(TaxTables::OrderBuyer);
        const bool found = table.seekExact(code) && !table.isDeleted();
        // The record number is taken before the order is put back, and the final go(recno) makes
        // the found row current whatever the restored order does.
        const uint32_t recno = found ? table.recNo() : 0;
        table.setOrder(order);
        if (!found) {
            r.outcome = Outcome::NoBuyer;
            r.message = kNoBuyerText;
            return r;
        }
        table.go(recno);
        r.outcome = Outcome::One;
        r.count = 1;
        r.recno = recno;
        return r;
    }
    // When the filter is refused, the outcome stays at its default Nothing with count 0, and the
    // message carries the engine's error instead of kNothingText.
    if (!text.trimmed().isEmpty() && !table.setCondition(TaxFilters::searchCondition(kind, text))) {
        r.message = table.errorText();
        return r;
    }
    r.count = table.queryCount();
    // Moves to the first match, so that with a count of 1 the recNo() below belongs to the row
    // found.
    table.first();
    if (r.count <= 0) {
        r.outcome = Outcome::Nothing;
        r.count = 0;
        r.message = kNothingText;
    } else if (r.count == 1) {
        r.outcome = Outcome::One;
        r.recno = table.recNo();
    } else {
        r.outcome = Outcome::Many;
        r.message = QStringLiteral("해당자료가 ") + QString::number(r.count) + QStringLiteral("개 존재합니다.");
    }
    return r;
}
