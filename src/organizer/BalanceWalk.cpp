/*
 * Recalculates a running balance column by walking the table in order 1 and adding in minus out
 * row by row. It covers one group, the rows from a date on, or the whole table, and writes only
 * rows whose stored balance differs. HandleState gives the caller's order, query and position back
 * on every way out. The walk stops at the first failure, and rows written before it keep their new
 * balance.
 */
#include "BalanceWalk.h"

#include "Dataset.h"

#include <cmath>

using dq::xbase::Dataset;

namespace {

// Rounds to whole units, so sums and comparisons are exact integer arithmetic.
qint64 amountOf(Dataset &table, int column)
{
    return qint64(std::llround(table.fieldNumber(table.layout().fields.at(column).name)));
}

QString rightTrimmed(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

// Puts back what the walk changed on the caller's handle.
class HandleState {
public:
    explicit HandleState(Dataset &t) : t_(t), order_(t.order()), query_(t.query()), recno_(t.recNo())
    {
        // Rows hidden by the caller's query would be missing from the running balance, so it is
        // lifted for the walk.
        if (!query_.isEmpty())
            t_.clearQuery();
    }
    ~HandleState()
    {
        t_.setOrder(order_);
        if (!query_.isEmpty())
            t_.setQuery(query_); // the handle's own condition text, put back as it was
        // The position goes back last, so that changing order or query can't move it again.
        if (recno_ > 0)
            t_.go(recno_);
    }

private:
    Dataset &t_;
    int order_;
    QString query_;
    uint32_t recno_;
};

} // namespace

bool balanceFits(qint64 value, int width)
{
    // The minus sign takes a place: with width 4, 9999 fits but -1000 does not.
    return QString::number(value).size() <= width;
}

BalanceWalkResult walkBalances(Dataset &table, const BalanceWalkOptions &o)
{
    BalanceWalkResult r;
    const auto &layout = table.layout();
    const int in = layout.indexOf(o.inColumn);
    const int out = layout.indexOf(o.outColumn);
    const int bal = layout.indexOf(o.balanceColumn);
    // A missing summary column only turns restarts off, while a missing group column is an error
    // below.
    const int sum = o.restartSummary.isEmpty() ? -1 : layout.indexOf(o.summaryColumn);
    const int grp = o.groupColumn.isEmpty() ? -1 : layout.indexOf(o.groupColumn);
    if (in < 0 || out < 0 || bal < 0 || (!o.groupColumn.isEmpty() && grp < 0)) {
        r.ok = false;
        r.error = QStringLiteral("잔액을 계산할 항목이 테이블에 없습니다.");
        return r;
    }
    const int width = int(layout.fields.at(bal).width);
    const QString group = rightTrimmed(o.group);

    HandleState keep(table);
    if (!table.setOrder(1)) {
        r.ok = false;
        r.error = table.errorText();
        return r;
    }

    qint64 balance = 0;
    bool moved = false;
    // The stored balance of the row before the start is carried in and taken as correct: 500
    // there, then 200 in and 50 out, gives 650. With no earlier row it starts at 0. A group walk
    // ignores the date.
    if (grp < 0 && !o.fromDate.isEmpty()) {
        table.seek(o.fromDate);
        if (table.eof())
            return r; // nothing at or after the date
        const uint32_t start = table.recNo();
        table.prior();
        if (!table.bof())
            balance = amountOf(table, bal);
        table.go(start);
        moved = true;
    }
    if (!moved)
        table.first();

    for (; !table.eof(); table.next()) {
        if (!table.lastError().isOk() && table.recNo() == 0)
            break;
        if (grp >= 0 && rightTrimmed(table.field(grp)) != group)
            continue;
        const qint64 amountIn = amountOf(table, in);
        const qint64 amountOut = amountOf(table, out);
        // A restart row drops the balance so far: after 700, a restart row with 300 in and 0 out
        // gives 300.
        if (sum >= 0 && table.field(sum).trimmed() == o.restartSummary)
            balance = amountIn - amountOut;
        else
            balance += amountIn - amountOut;
        ++r.rows;
        // Checked before writing, so a balance too wide for the column is never stored.
        if (!balanceFits(balance, width)) {
            r.ok = false;
            r.error = QStringLiteral("%1번째 자료(%2 %3)의 잔액 %4 은(는) 저장할 수 있는 자릿수(%5자리)를 넘습니다.\r"
                                     "잔액계산을 멈추었습니다. 금액을 확인 후 다시 작업바랍니다.")
                          .arg(table.recNo())
                          .arg(table.field(0).trimmed(), table.field(1).trimmed())
                          .arg(balance)
                          .arg(width);
            break;
        }
        // Unchanged rows are neither locked nor written. A blank field is still filled, even if it
        // reads as the same number.
        if (amountOf(table, bal) == balance && !table.field(bal).trimmed().isEmpty())
            continue;
        if (!table.lockRecord() || !table.setFieldNumber(bal, double(balance)) || !table.unlockRecord()) {
            r.ok = false;
            // The error text is taken before unlocking, which could replace it.
            r.error = table.errorText();
            table.unlockRecord();
            break;
        }
        ++r.written;
    }
    // Also reached after a break, so the rows written up to then are committed.
    table.commit();
    return r;
}
