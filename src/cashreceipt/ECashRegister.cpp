/*
 * Holds the selection of one showing and carries out the delete and the quick search on a Dataset.
 * A row counts as selected when its stored DQEC99 equals mark and its record number is in marked,
 * and toggle keeps both sides in step. deleteCurrent is static and leaves the selection alone, so
 * its caller must take the deleted record number out of marked. The search shares no state with
 * the selection, but it moves the table it is given and can change its filter.
 */
#include "ECashRegister.h"

#include "Condition.h"
#include "Dataset.h"
#include "ECashEntry.h"
#include "foundation/RightCheck.h"
#include "xModule.h"

using dq::xbase::Dataset;

void ECashRegister::reset()
{
    mark = xNewMark(mark);
    markedCount = 0;
    marked.clear();
    checked_ = false;
}

// A closed table leaves checked_ false, so the check is made at a later call instead.
void ECashRegister::freshMark(Dataset &table)
{
    if (checked_ || !table.isOpen())
        return;
    mark = xFreshMark(&table, QStringLiteral("DQEC99"), mark);
    checked_ = true;
}

bool ECashRegister::toggle(Dataset &table)
{
    if (!table.isOpen() || table.recNo() == 0 || table.eof())
        return false;
    // freshMark may replace mark, so it runs while nothing is marked; rows marked under the former
    // value would drop out of the selection.
    if (marked.empty())
        freshMark(table);
    // Taken before the toggle, which moves the table on; the row is read back by this number.
    const uint32_t recno = table.recNo();
    if (!xMarkToggle(&table, QStringLiteral("DQEC99"), mark, markedCount))
        return false;
    Dataset::ListRow row;
    // The stored value decides, not the expected one: a row that cannot be read back counts as
    // unmarked.
    const bool nowMarked = table.readRow(recno, row)
        && table.rowField(row, table.fieldIndex(QStringLiteral("DQEC99"))).trimmed() == mark;
    if (nowMarked)
        marked.insert(recno);
    else
        marked.erase(recno);
    markedCount = int(marked.size());
    return true;
}

bool ECashRegister::isMarked(uint32_t recno, const QString &storedMark) const
{
    return !mark.isEmpty() && storedMark.trimmed() == mark && marked.count(recno) > 0;
}

ECashRegister::Tone ECashRegister::tone(const QString &state)
{
    const QString s = state.trimmed();
    if (s == QStringLiteral("승인취소"))
        return Tone::Red;
    if (s == QStringLiteral("승인실패"))
        return Tone::Blue;
    return Tone::Plain;
}

QString ECashRegister::deleteQuestion()
{
    return QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 발행정보도 모두 삭제됩니다.\r"
                          "삭제를 하더라도 승인완료된 자료가 승인취소가 되는것은 아닙니다");
}

QString ECashRegister::approvedDeleteQuestion(const QString &number, const QString &approvalNo)
{
    return QStringLiteral("문서번호 %1 (승인번호 %2)는\r국세청에 승인된 현금영수증입니다.\r\r"
                          "자료를 삭제해도 승인은 그대로 유효합니다.\r"
                          "승인을 취소하려면 먼저 승인취소를 하십시오.\r\r그래도 삭제하겠습니까 ?")
        .arg(number.trimmed(), approvalNo.trimmed());
}

// An answer of no returns an empty text just as a completed delete does; the caller can tell them
// apart by deleted.
QString ECashRegister::deleteCurrent(Dataset &t, const std::function<bool(const QString &)> &ask, bool *deleted)
{
    if (deleted)
        *deleted = false;
    if (!t.isOpen() || t.recNo() == 0 || t.eof())
        return QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    if (const QString refusal = dq::refusedWithout(dq::DataRight::Delete); !refusal.isEmpty())
        return refusal;
    if (!ask(deleteQuestion()))
        return QString();
    if (ECashEntry::isApproved(t.field(QStringLiteral("DQEC10")))
        && !ask(approvedDeleteQuestion(t.field(QStringLiteral("DQEC18")), t.field(QStringLiteral("DQEC05")))))
        return QString();
    if (!t.lockRecord())
        return t.errorText();
    // The unlock is tried even when the delete failed, so the record does not stay locked; the
    // commit follows when both succeeded.
    const bool ok = t.deleteRecord();
    if (!t.unlockRecord() || !ok || !t.commit())
        return t.errorText();
    if (deleted)
        *deleted = true;
    return QString();
}

using dq::xbase::Condition;
using dq::xbase::Field;

ECashRegisterSeek::Result ECashRegisterSeek::run(Dataset &t, int mode, const QString &text, const Condition *callerFilter)
{
    Result r;
    QString wanted = text;
    wanted.remove(QLatin1Char(' '));
    if (wanted.startsWith(QLatin1Char('/'))) {
        // "/123" becomes seven blanks followed by "123", the form in which DQEC14 is stored.
        const QString code = xPadLeft(xCopyPad(wanted.mid(1), 1, 10).trimmed(), 10);
        Condition c = Field(QStringLiteral("DQEC14")).equals(code);
        if (callerFilter)
            c = c && *callerFilter;
        // The look-up borrows the table's filter: the former query is put back first, and then the
        // table goes to the found record.
        const QString previous = t.query();
        if (t.setCondition(c) && t.queryCount() > 0 && t.first() && !t.eof())
            r.recno = t.recNo();
        previous.isEmpty() ? t.clearQuery() : void(t.setCondition(Condition::trustedExpression(previous)));
        if (r.recno == 0) {
            r.outcome = Outcome::CodeMissing;
            r.message = QStringLiteral("고객번호가 없습니다. 찾을 자료를 다시 입력하세요");
            return r;
        }
        t.go(r.recno);
        r.outcome = Outcome::One;
        r.count = 1;
        return r;
    }
    if (!wanted.trimmed().isEmpty()) {
        // Mode 2 keeps the dashes of a date; any other mode drops them, so "010-1234" is searched
        // as "0101234".
        const Condition c = mode == 2 ? Field(QStringLiteral("DQEC01")).contains(wanted)
                                      : Field(QStringLiteral("DQEC65")).contains(wanted.remove(QLatin1Char('-')));
        if (!t.setCondition(c)) {
            // The outcome stays None and the count 0, with the table's own error as the result
            // line.
            r.message = t.errorText();
            return r;
        }
    }
    r.count = qMax(0, t.queryCount());
    t.first();
    if (r.count == 0) {
        r.message = QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요");
        return r;
    }
    if (r.count == 1) {
        r.outcome = Outcome::One;
        r.recno = t.recNo();
        return r;
    }
    // recno stays 0 here, since the user has yet to choose; the table stands on the first match.
    r.outcome = Outcome::Many;
    r.message = QStringLiteral("해당자료가 %1개 존재합니다.").arg(r.count);
    return r;
}
