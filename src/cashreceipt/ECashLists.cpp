/*
 * Builds the row conditions, titles, sort choices and print fields of the receipt lists. condition
 * joins two date tests, one on the issue date and one on the sale month, then narrows by one
 * search value and by approval state. Dates are compared as text, which works because they are
 * written year first with fixed widths. lineFields reads whatever row the dataset stands on and
 * moves nothing.
 */
#include "ECashLists.h"

#include "Dataset.h"
#include "xModule.h"

using dq::xbase::Condition;
using dq::xbase::Field;

namespace {

Condition issueDate(const ECashLists::Scope &s)
{
    const Field date(QStringLiteral("DQEC01"));
    switch (s.kind) {
    case ECashLists::Day:
        return date.equals(s.from);
    case ECashLists::Month:
        // Both bounds are exclusive and are no real days: month "2024.03" takes texts between
        // "2024.03.00" and "2024.03.32", so days 01 to 31 whatever the month's length.
        return date.greaterThan(s.from + QStringLiteral(".00")) && date.lessThan(s.from + QStringLiteral(".32"));
    default:
        return date.between(s.from, s.to);
    }
}

Condition saleMonth(const ECashLists::Scope &s)
{
    const Field month(QStringLiteral("DQEC02"));
    switch (s.kind) {
    case ECashLists::Day:
        // The first seven characters of "2024.03.05" are its month, "2024.03".
        return month.equals(s.from.left(7));
    case ECashLists::Month:
        return month.equals(s.from);
    default:
        // An unsent receipt has only a month, so a period counts whole months: 2024.03.20 to
        // 2024.04.10 takes those of all March and April.
        return month.between(s.from.left(7), s.to.left(7));
    }
}

} // namespace

QString ECashLists::title(const Scope &s, const QString &list)
{
    switch (s.kind) {
    case Day:
        return list + QStringLiteral(" ( 일별: ") + s.from + QStringLiteral(" )");
    case Month:
        return list + QStringLiteral(" ( 월별: ") + s.from + QStringLiteral(" )");
    default:
        return list + QStringLiteral(" ( 기간: ") + s.from + QStringLiteral(" ~ ") + s.to + QStringLiteral(" )");
    }
}

Condition ECashLists::condition(const Scope &s)
{
    const Field issued(QStringLiteral("DQEC01"));
    // A row is either blank or not in DQEC01, so just one half can hold for it and no receipt is
    // listed twice.
    Condition c = (issued.notEquals(QString()) && issueDate(s)) || (issued.equals(QString()) && saleMonth(s));
    // The first filled value wins in the order identity, item, code; later ones are ignored.
    if (!s.identity.trimmed().isEmpty())
        c = c && Field(QStringLiteral("DQEC04")).equals(s.identity.trimmed());
    else if (!s.item.trimmed().isEmpty())
        c = c && Field(QStringLiteral("DQEC17")).equals(s.item.trimmed());
    else if (!s.code.trimmed().isEmpty())
        c = c && Field(QStringLiteral("DQEC14")).equals(xPadLeft(s.code.trimmed(), 10));
    // "A" adds no test. "N" means any state but "승인완료", so "취소예정" and "승인취소" are listed there too.
    if (s.approval == QLatin1String("Y"))
        c = c && Field(QStringLiteral("DQEC10")).equals(QStringLiteral("승인완료"));
    else if (s.approval == QLatin1String("N"))
        c = c && Field(QStringLiteral("DQEC10")).notEquals(QStringLiteral("승인완료"));
    return c;
}

Condition ECashLists::historyCondition(const QString &code)
{
    return Field(QStringLiteral("DQEC14")).equals(code);
}

QStringList ECashLists::sortItems() { return {QStringLiteral("1.문서번호순"), QStringLiteral("2.발행일자순")}; }

int ECashLists::sortItemForKey(QChar key, int itemCount)
{
    int n = 0;
    // 'B' gives 10 + 1 = 11; with two items the result is 2. Without items each key gives 0.
    if (key >= QLatin1Char('1') && key <= QLatin1Char('9'))
        n = key.unicode() - '0';
    else if (key.toUpper() >= QLatin1Char('A') && key.toUpper() <= QLatin1Char('E'))
        n = 10 + key.toUpper().unicode() - 'A';
    if (n == 0 || itemCount <= 0)
        return 0;
    return std::min(n, itemCount);
}

QString ECashLists::bigAmount(qint64 value) { return xFormatMask(value, QStringLiteral("999,999,999")); }
QString ECashLists::smallAmount(qint64 value) { return xFormatMask(value, QStringLiteral("99,999,999")); }

TPrtFields ECashLists::lineFields(dq::xbase::Dataset &t, const QString &seq, bool showIdentity)
{
    // The helpers take the two digits of a column, so "06" reads DQEC06 and fills ".EC06".
    auto f = [&](const char *n) { return t.field(QStringLiteral("DQEC") + QLatin1String(n)); };
    auto n = [&](const char *c) { return qint64(t.fieldNumber(QStringLiteral("DQEC") + QLatin1String(c))); };
    TPrtFields out;
    auto add = [&](const char *c, const QString &value, const char *caption) {
        out.append({QStringLiteral(".EC") + QLatin1String(c), value, QString::fromUtf8(caption)});
    };
    out.append({QStringLiteral(".SEQ"), seq, QStringLiteral("순번")});
    add("01", f("01"), "발행일자");
    add("02", f("02"), "년월");
    add("03", f("03"), "구분");
    // A hidden identity is still appended with an empty value, so the number and order of the
    // fields stay the same.
    add("04", showIdentity ? f("04") : QString(), "신분확인");
    add("05", f("05"), "승인번호");
    add("06", bigAmount(n("06")), "공급가액");
    add("07", smallAmount(n("07")), "부가가치세");
    add("08", smallAmount(n("08")), "봉사료");
    add("09", bigAmount(n("09")), "합계금액");
    add("10", f("10"), "승인상태");
    add("11", f("11"), "원거래");
    add("12", f("12"), "원거래일");
    add("13", f("13"), "처리결과");
    add("14", f("14"), "고객번호");
    add("15", f("15"), "고객명");
    add("16", f("16"), "구분");
    add("17", f("17"), "품목");
    add("18", f("18"), "영수증번호");
    return out;
}
