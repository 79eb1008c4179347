/*
 * Adds, rewrites, deletes and lists rows of a table of saved texts, working on the Dataset the
 * caller passes and its current row. save supplies the SMS prefix and the summary and leaves the
 * storing to saveRow. A rewrite or a delete needs the table on the right row beforehand, and
 * previews moves it.
 */
#include "SmsSavedTexts.h"

#include "Dataset.h"
#include "foundation/RowChange.h"
#include "xModule.h"

namespace SmsSavedTexts {

bool save(dq::xbase::Dataset &t, bool append, const QString &group, const QString &text, QString *why)
{
    return saveRow(t, QStringLiteral("SMS"), append, group, xMemoJoin(text, 0), text, why);
}

bool saveRow(dq::xbase::Dataset &t, const QString &prefix, bool append, const QString &group, const QString &message,
             const QString &text, QString *why, const dq::RowAsRead &asRead)
{
    if (!append && !dq::beginRowChange(t, {}, {}, why, asRead))
        return false;
    if (append && !t.appendBlank()) {
        if (why)
            *why = t.errorText();
        return false;
    }
    // The chain stops at the first refused field, and storeOrTakeBack learns of it through set.
    const bool set = t.setField(prefix + QStringLiteral("GRP"), group)
                     && t.setField(prefix + QStringLiteral("MSG"), message)
                     && t.setField(prefix + QStringLiteral("MEM"), text);
    return dq::storeOrTakeBack(t, set, why);
}

bool remove(dq::xbase::Dataset &t)
{
    if (!t.lockRecord())
        return false;
    t.deleteRecord();
    const bool ok = t.unlockRecord();
    t.commit();
    return ok;
}

// Returns an empty list for record 0 or one the table cannot go to. It moves the current row, so
// position the table again before changing or deleting a row.
QStringList previews(dq::xbase::Dataset &t, uint32_t recNo)
{
    QStringList out;
    if (recNo == 0 || !t.go(recNo))
        return out;
    while (!t.eof() && out.size() < 6) {
        out << t.field(QStringLiteral("SMSMEM"));
        if (!t.next())
            break;
    }
    return out;
}

QString deleteQuestion(const QString &group, const QString &summary)
{
    return QStringLiteral("메시지 그룹 : ") + group + QStringLiteral("\r\r메시지 내용 : ") + summary
        + QStringLiteral("\r\r\r 확실히 삭제하겠습니까 ?");
}

} // namespace SmsSavedTexts
