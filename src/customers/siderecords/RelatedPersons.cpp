/*
 * Stores and selects the rows of people related to an owner, whose key stands in DQREL01. select()
 * narrows the table to one owner's rows, and write() appends a row or changes the current one,
 * passing each value through storedValue() on its way to the table. The column list is shared, so
 * a column added there is written too.
 */
#include "customers/siderecords/RelatedPersons.h"

#include "Condition.h"
#include "Dataset.h"
#include "foundation/RowChange.h"

#include <algorithm>

const QStringList &RelatedPersons::columns()
{
    static const QStringList c = {"DQREL02", "DQREL03", "DQREL04", "DQREL05", "DQREL06", "DQREL07", "DQREL12",
                                  "DQREL22", "DQREL23", "DQREL24", "DQREL25", "DQREL26", "DQREL27", "DQREL29",
                                  "DQREL32", "DQREL33", "DQREL34", "DQREL36"};
    return c;
}

bool RelatedPersons::shownAsStored(const QString &column)
{
    static const QStringList c = {"DQREL02", "DQREL05", "DQREL12", "DQREL27", "DQREL29", "DQREL34", "DQREL36"};
    return c.contains(column);
}

QString RelatedPersons::storedValue(const QString &column, const QString &shown)
{
    static const QStringList phones = {"DQREL12", "DQREL27", "DQREL29", "DQREL34", "DQREL36"};
    if (phones.contains(column))
        return PersonTable::phoneStored(shown);
    // Phone columns have returned above, so this reaches only DQREL02 and DQREL05. A value without
    // a digit, such as bare separators, is stored empty, while one digit is enough to keep the
    // text unchanged.
    if (shownAsStored(column) && !std::any_of(shown.cbegin(), shown.cend(), [](QChar c) { return c.isDigit(); }))
        return QString();
    return shown;
}

bool RelatedPersons::select(dq::xbase::Dataset &rel, const QString &owner)
{
    if (!rel.setOrder(QStringLiteral("DQREL01")))
        return false;
    if (!rel.setCondition(dq::xbase::Field(QStringLiteral("DQREL01")).equals(owner)))
        return false;
    rel.last();
    return true;
}

const QString RelatedPersons::kChangedElsewhereText = dq::changedElsewhereText(QStringLiteral("이 관계인의 자료를"));

bool RelatedPersons::write(dq::xbase::Dataset &rel, const QString &owner, const PersonFields &values, bool append,
                           QString *error, const dq::RowAsRead *shown)
{
    // The error text is taken first, before the cancel and unlock calls work on the same table.
    auto fail = [&] {
        if (error)
            *error = rel.errorText();
        rel.cancelChanges();
        rel.unlockRecord();
        return false;
    };
    // An existing row is compared with shown only after beginRowChange() succeeds. A null shown
    // skips that comparison, and an append ignores shown altogether.
    if (append) {
        if (!rel.appendBlank())
            return fail();
    } else if (!dq::beginRowChange(rel, QStringLiteral("DQREL01"), owner, error)) {
        return false;
    } else if (shown && shown->changedIn(rel)) {
        // Another PC's save of the row since the edit began stands.
        dq::takeBack(rel);
        if (error)
            *error = kChangedElsewhereText;
        return false;
    }
    if (!rel.setField(QStringLiteral("DQREL01"), owner))
        return fail();
    for (const QString &c : columns())
        if (!rel.setField(c, storedValue(c, values.value(c))))
            return fail();
    if (!dq::storeRow(rel, error))
        return false;
    return true;
}
