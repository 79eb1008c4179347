#include "customers/siderecords/SheetChange.h"

#include "Dataset.h"
#include "Environment.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

namespace dq {

namespace {

QString withoutTrailingBlanks(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

} // namespace

ShownColumns shownColumns(xbase::Dataset &table, const QStringList &columns)
{
    ShownColumns shown;
    for (const QString &c : columns)
        shown.insert(c, withoutTrailingBlanks(table.field(c)));
    return shown;
}

bool storedAsShown(xbase::Dataset &table, const ShownColumns &shown)
{
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        if (withoutTrailingBlanks(table.field(it.key())) != withoutTrailingBlanks(it.value()))
            return false;
    return true;
}

QString changedElsewhereText(const QString &what, const QString &again)
{
    return QStringLiteral("다른 컴퓨터에서 ") + what + QStringLiteral(" 먼저 수정하여 저장하였습니다.\r\r")
        + QStringLiteral("지금 고친 내용은 저장하지 않고, 저장되어 있는 자료를 다시 보여드립니다.\r필요하면 ") + again;
}

SheetHold::SheetHold(xbase::Dataset &table, const QString &key)
    : table_(table)
    , value_(QStringLiteral("sheet:") + key)
{
}

SheetHold::~SheetHold() { release(); }

bool SheetHold::take(const QString &busyText, QString *why)
{
    if (held_)
        return true;
    QElapsedTimer clock;
    clock.start();
    const int timeout = qMax(0, xbase::Environment::global().lockTimeoutMs);
    for (;;) {
        switch (table_.claimValue(value_)) {
        case xbase::Dataset::Claim::Had:
            held_ = true;
            return true;
        case xbase::Dataset::Claim::Failed:
            if (why)
                *why = table_.errorText();
            return false;
        case xbase::Dataset::Claim::Elsewhere:
            break;
        }
        if (clock.elapsed() >= timeout) {
            if (why)
                *why = busyText;
            return false;
        }
        // Another PC's save of the sheet takes a moment; programs that wait together drift apart.
        QThread::msleep(10 + QRandomGenerator::global()->bounded(30));
    }
}

void SheetHold::release()
{
    if (held_ && table_.isOpen())
        table_.releaseValue(value_);
    held_ = false;
}

} // namespace dq
