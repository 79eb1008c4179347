// Selection marks and list filters of xModule.
#include "xModule.h"

#include "Condition.h"
#include "Dataset.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <set>

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;

namespace {

constexpr int kMarkRange = 9999; // marks "0000" .. "9998"

// The hourglass while a routine runs, when there is a screen to show it on.
class WaitCursor {
public:
    WaitCursor()
        : on_(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (on_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (on_)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool on_;
};

void letMessagesRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool moduleMarksIsOpen(const Dataset *table) { return table && table->isOpen(); }

// The window's ActiveFilter back as a condition. The text is the builder's own output
// (see xModule.h), so it is taken as the program's expression.
Condition activeCondition(const QString &activeFilter) { return Condition::trustedExpression(activeFilter); }

bool reportFailure(const Dataset &table)
{
    xMessage(table.errorText());
    return false;
}

} // namespace

QString xMarkText(int value) { return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0')); }

QString xNewMark(const QString &previous)
{
    QString mark;
    do {
        mark = xMarkText(int(QRandomGenerator::global()->bounded(kMarkRange)));
    } while (mark == previous.trimmed());
    return mark;
}

namespace {

// The marks the rows of table hold in markField, deleted rows included, read through a
// handle of their own on the same file in record order (large reads, the table's own
// condition and row untouched). False when the file cannot be read.
bool heldMarks(const Dataset &table, const QString &markField, std::set<int> &held)
{
    Dataset probe;
    probe.setFolder(table.folder());
    probe.setTableName(table.tableName());
    probe.setReadOnly(true);
    probe.setShowDeleted(true);
    if (!probe.open())
        return false;
    const int column = probe.fieldIndex(markField);
    if (column < 0)
        return true;
    constexpr int kBlock = 2000;
    std::vector<Dataset::ListRow> rows;
    Dataset::ListRow last;
    for (;;) {
        rows.clear();
        if (!probe.readRowsAfter(last.recno != 0 ? &last : nullptr, kBlock, rows))
            return false;
        for (const Dataset::ListRow &row : rows) {
            const QString value = probe.rowField(row, column).trimmed();
            if (value.size() == 4 && xIsDigits(value))
                held.insert(value.toInt());
        }
        if (int(rows.size()) < kBlock)
            return true;
        last = rows.back();
    }
}

// Empties markField in every row holding mark (one lock each, one commit).
void clearMark(const Dataset &table, const QString &markField, const QString &mark)
{
    Dataset writer;
    writer.setFolder(table.folder());
    writer.setTableName(table.tableName());
    writer.setShowDeleted(true);
    if (!writer.open() || !writer.setCondition(xMarkCondition(markField, mark)))
        return;
    for (bool more = !writer.eof(); more; more = writer.next() && !writer.eof()) {
        if (!writer.lockRecord())
            continue;
        if (!writer.setField(markField, QString()))
            writer.cancelChanges();
        writer.unlockRecord();
    }
    writer.commit();
}

} // namespace

QString xFreshMark(const Dataset *Table, const QString &MarkField, const QString &previous)
{
    if (!moduleMarksIsOpen(Table) || MarkField.isEmpty())
        return xNewMark(previous);
    std::set<int> held;
    if (!heldMarks(*Table, MarkField, held))
        return xNewMark(previous);
    const QString last = previous.trimmed();
    if (xIsDigits(last) && last.size() == 4)
        held.insert(last.toInt());
    if (int(held.size()) >= kMarkRange) {
        // Every mark is taken: the rows holding the one drawn lose it first.
        const QString mark = xNewMark(previous);
        clearMark(*Table, MarkField, mark);
        return mark;
    }
    // The n-th free mark, n drawn at random among the free ones: one draw, whatever is held.
    int n = int(QRandomGenerator::global()->bounded(kMarkRange - int(held.size())));
    int value = 0;
    for (;; ++value) {
        if (held.count(value))
            continue;
        if (n-- == 0)
            break;
    }
    return xMarkText(value);
}

Condition xMarkCondition(const QString &MarkField, const QString &Mark) { return Field(MarkField).equals(Mark); }

bool xMarkReset(Dataset *Table, const QString &MarkField, QString &Mark, int &MarkedCount, int &FilterOn)
{
    if (!moduleMarksIsOpen(Table))
        return false;
    Mark = xFreshMark(Table, MarkField, Mark);
    MarkedCount = 0;
    Table->clearQuery();
    FilterOn = 0;
    Table->last();
    letMessagesRun();
    return true;
}

bool xMarkFiltered(Dataset *Table, const QString &MarkField, const Condition &Filter, QString &Mark,
                   int &MarkedCount, QString &ActiveFilter, int &FilterOn)
{
    if (!moduleMarksIsOpen(Table))
        return false;
    int marked = 0;
    int refused = 0;
    {
        WaitCursor wait;
        // The condition first: one the engine refuses leaves the window's state as it was.
        if (!Table->setCondition(Filter))
            return reportFailure(*Table);
        ActiveFilter = Filter.text();
        Mark = xFreshMark(Table, MarkField, Mark);
        MarkedCount = 0;
        // Rows are written through the engine, one lock each, and committed once.
        for (bool more = !Table->eof(); more; more = Table->next() && !Table->eof()) {
            if (!Table->lockRecord()) {
                ++refused;
                continue;
            }
            const bool written = Table->setField(MarkField, Mark);
            if (!Table->unlockRecord() || !written) {
                Table->cancelChanges();
                ++refused;
                continue;
            }
            ++marked;
        }
        Table->commit();
        MarkedCount = marked;
        FilterOn = marked;
    }
    xMessage(QStringLiteral("전체 ") + QString::number(Table->recordCount()) + QStringLiteral("개중에") + "\r" + "\r"
             + QString::number(marked) + QStringLiteral("개의 자료가 선택되었습니다.") + "\r");
    if (refused > 0)
        xMessage(QStringLiteral("다른 컴퓨터에서 사용중이거나 기록할 수 없는 자료 ") + QString::number(refused)
                 + QStringLiteral("개는 선택되지 않았습니다."));
    Table->first();
    return true;
}

bool xMarkToggle(Dataset *Table, const QString &MarkField, const QString &Mark, int &MarkedCount)
{
    if (!moduleMarksIsOpen(Table) || Table->recNo() == 0 || Table->eof())
        return false;
    if (!Table->lockRecord()) // re-reads the row, so the comparison sees the stored value
        return reportFailure(*Table);
    const bool marking = Table->field(MarkField).trimmed() != Mark.trimmed();
    const bool written = Table->setField(MarkField, marking ? Mark : QString());
    if (!Table->unlockRecord() || !written) {
        Table->cancelChanges();
        Table->unlockRecord();
        return reportFailure(*Table);
    }
    Table->commit();
    MarkedCount += marking ? 1 : -1;
    Table->next();
    return true;
}

bool xFilterMarked(Dataset *Table, const QString &MarkField, const QString &Mark, int MarkedCount,
                   const QString &ActiveFilter, int FilterOn, int &SavedRecNo, TMarkedRows &Rows)
{
    Rows = {};
    if (!moduleMarksIsOpen(Table))
        return false;
    WaitCursor wait;
    SavedRecNo = int(Table->recNo());
    if (MarkedCount <= 0) {
        Rows.kind = TMarkedRows::NothingMarked;
        Rows.Count = std::max(Table->queryCount(), 0);
        if (SavedRecNo > 0)
            Table->go(uint32_t(SavedRecNo));
        letMessagesRun();
        return false;
    }
    // The window's own condition narrows the selection only while the window shows its rows:
    // after "전체자료" ActiveFilter still holds the last multi-select, but rows marked since
    // then with Space may lie outside it and are selected all the same.
    Condition marked = xMarkCondition(MarkField, Mark);
    if (FilterOn != 0 && !ActiveFilter.trimmed().isEmpty())
        marked = marked && activeCondition(ActiveFilter);
    if (!Table->setCondition(marked)) {
        reportFailure(*Table);
        return false;
    }
    const int count = Table->queryCount();
    if (count > 0) {
        Table->first();
        Rows.kind = TMarkedRows::Selected;
        Rows.Count = count;
        letMessagesRun();
        return true;
    }
    // None of the marked rows is left: the window's rows and row come back, and the
    // action is told that there is nothing to act on.
    xFilterRestore(Table, ActiveFilter, FilterOn, 0);
    Rows.kind = TMarkedRows::MarksGone;
    Rows.Count = std::max(Table->queryCount(), 0);
    if (SavedRecNo > 0)
        Table->go(uint32_t(SavedRecNo));
    letMessagesRun();
    return false;
}

bool xFilterRestore(Dataset *Table, const QString &ActiveFilter, int FilterOn, int RecNo)
{
    if (!moduleMarksIsOpen(Table))
        return false;
    WaitCursor wait;
    bool ok = true;
    if (FilterOn != 0 && !ActiveFilter.trimmed().isEmpty()) {
        // The stored text as it is, so the table gets back exactly the condition it had.
        if (!Table->setQuery(ActiveFilter)) {
            reportFailure(*Table);
            Table->clearQuery();
            ok = false;
        }
    } else {
        Table->clearQuery();
    }
    if (RecNo > 0 && uint32_t(RecNo) <= Table->recordCount())
        Table->go(uint32_t(RecNo));
    return ok;
}
