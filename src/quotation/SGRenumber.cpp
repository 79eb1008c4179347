/*
 * Pads short document numbers with zeros in two passes over the same table. The planning pass only
 * reads, counting rows and gathering numbers that would merge; the writing pass does not look for
 * collisions itself, so the plan must be checked first. Both passes share one walk and one padding
 * rule, which keeps the planned count equal to the rows written.
 */
#include "SGRenumber.h"

#include "Dataset.h"
#include "xModule.h"

#include <QHash>
#include <QMap>
#include <QSet>

using dq::xbase::Dataset;

namespace dq::quotation {

// A failed conversion falls through to the second message: "12" gets the first, while "0" and
// "abc" get the second. The width is overwritten even when the answer is false.
bool SGRenumber::parseWidth(const QString &text, int &width, QString &message)
{
    bool ok = false;
    width = text.trimmed().toInt(&ok);
    if (ok && width > 10) {
        message = QStringLiteral("10자리보다 크게 할 수 없습니다.\r저장 가능한 자릿수가 10 이하로 다시 지정하십시오.");
        return false;
    }
    if (!ok || width < 1) {
        message = QStringLiteral("자릿수를 1부터 10 사이의 숫자로 지정하십시오.");
        return false;
    }
    return true;
}

QString SGRenumber::renumbered(const QString &number, int width)
{
    const QString n = number.trimmed();
    return n.size() < width ? xPadLeft(n, width, '0') : n;
}

namespace {
// Walks every row in record order; the order and row are put back.
template <class Fn> void walk(Dataset &t, Fn fn)
{
    const int order = t.order();
    const uint32_t recno = t.recNo();
    // Record order matters because the writing pass changes LST02; in an index keyed on it, a
    // rewritten row could move and be met twice or skipped.
    t.setOrder(0);
    for (t.first(); !t.eof() && t.recNo() != 0; t.next())
        if (!fn())
            break;
    t.setOrder(order);
    if (recno != 0)
        t.go(recno);
}
} // namespace

SGRenumber::Plan SGRenumber::plan(Dataset &t, int width)
{
    Plan p;
    p.width = width;
    // company -> new text -> the distinct numbers that become it
    QHash<QString, QMap<QString, QSet<QString>>> targets;
    walk(t, [&] {
        ++p.rowCount;
        const QString n = t.field(QStringLiteral("LST02")).trimmed();
        const QString to = renumbered(n, width);
        if (to != n)
            ++p.rowsToChange;
        // Unchanged numbers go in as well, so at width 4 a stored "0009" collides with "9". The
        // set keeps many lines of one document from counting as a collision.
        targets[t.field(QStringLiteral("LST01")).trimmed()][to].insert(n);
        return true;
    });
    for (auto c = targets.cbegin(); c != targets.cend(); ++c)
        for (auto to = c.value().cbegin(); to != c.value().cend(); ++to)
            if (to.value().size() > 1) {
                QStringList from = to.value().values();
                from.sort();
                p.collisions << QStringLiteral("관리번호 %1: %2 → %3").arg(c.key(), from.join(QStringLiteral(", ")), to.key());
            }
    // Hash order is arbitrary; sorting keeps the list the same from run to run.
    p.collisions.sort();
    return p;
}

int SGRenumber::run(Dataset &t, int width, const std::function<bool(int, int)> &progress, bool *cancelled, QString *told)
{
    int changed = 0;
    bool stopped = false;
    const int max = int(t.recordCount());
    walk(t, [&] {
        if (progress && !progress(int(t.recNo()), max)) {
            stopped = true;
            return false;
        }
        const QString n = t.field(QStringLiteral("LST02")).trimmed();
        // Rows skipped here are exactly those the plan leaves out of rowsToChange.
        if (n.size() >= width)
            return true;
        if (!t.lockRecord()) {
            if (told)
                *told = t.errorText();
            stopped = true;
            return false;
        }
        const auto two = [](const QString &v) { return xPadLeft(v.trimmed(), 2, '0'); };
        const bool ok = t.setField(QStringLiteral("LST02"), renumbered(n, width))
                        && t.setField(QStringLiteral("LST11"), two(t.field(QStringLiteral("LST11"))))
                        && t.setField(QStringLiteral("LST12"), two(t.field(QStringLiteral("LST12"))))
                        && t.unlockRecord() && t.commit();
        // Only the current row is undone; rows committed earlier keep their new numbers.
        if (!ok) {
            t.cancelChanges();
            t.unlockRecord();
            if (told)
                *told = t.errorText();
            stopped = true;
            return false;
        }
        ++changed;
        return true;
    });
    if (cancelled)
        *cancelled = stopped;
    return changed;
}

QString SGRenumber::confirmText(const Plan &p)
{
    return QStringLiteral("전체 문서번호를 %1자리로 정리합니다.\r%2줄의 문서번호가 바뀝니다.\r\r계속하겠습니까 ?")
        .arg(p.width)
        .arg(p.rowsToChange);
}

// Lists ten collisions at most; with 13, ten are shown and the last line counts the other 3.
QString SGRenumber::collisionText(const Plan &p)
{
    QStringList shown = p.collisions.mid(0, 10);
    if (p.collisions.size() > 10)
        shown << QStringLiteral("외 %1건").arg(p.collisions.size() - 10);
    return QStringLiteral("같은 업체의 서로 다른 문서번호가 정리 후 같아지므로\r작업을 하지 않았습니다.\r\r")
           + shown.join(QStringLiteral("\r"));
}

QString SGRenumber::doneText(int changed, bool cancelled)
{
    if (cancelled)
        return QStringLiteral("작업을 중단하였습니다.\r%1줄의 문서번호가 바뀌었습니다.").arg(changed);
    return QStringLiteral("작업을 완료하였습니다.");
}

} // namespace dq::quotation
