// Selection marks and list filters of xModule.
#include "xModule.h"

#include "Condition.h"
#include "Dataset.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRandomGenerator>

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

Condition xMarkCondition(const QString &MarkField, const QString &Mark) { return Field(MarkField).equals(Mark); }

bool xMarkReset(Dataset *Table, QString &Mark, int &MarkedCount, int &FilterOn)
{
    if (!moduleMarksIsOpen(Table))
        return false;
    Mark = xNewMark(Mark);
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
        Mark = xNewMark(Mark);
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
