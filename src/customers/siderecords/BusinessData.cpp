#include "customers/siderecords/BusinessData.h"

#include "Cp949.h"
#include "Dataset.h"
#include "customers/siderecords/SheetChange.h"
#include "foundation/RowChange.h"
#include "uLibDQ.h"

namespace {

QString engineText(const dq::xbase::Dataset &table)
{
    const QString opener = xOpenTableMessage(table);
    return opener.isEmpty() ? table.errorText() : opener;
}

} // namespace

const QStringList &BusinessData::columns()
{
    static const QStringList c = {"YQDOC03", "YQDOC04", "YQDOC05", "YQDOC06", "YQDOC07", "YQDOC09", "YQDOC12",
                                  "YQDOC24", "YQDOC25", "YQDOC26", "YQDOC31", "YQDOC32", "YQDOC34"};
    return c;
}

PersonFields BusinessData::newRow(const Prefill &p)
{
    PersonFields row;
    for (const QString &c : columns())
        row.insert(c, QString());
    row["YQDOC03"] = p.name.trimmed();
    row["YQDOC04"] = p.representative.trimmed();
    row["YQDOC05"] = p.address1.trimmed();
    row["YQDOC06"] = p.address2.trimmed();
    row["YQDOC24"] = p.contact.trimmed();
    row["YQDOC25"] = p.mobile.trimmed();
    row["YQDOC26"] = p.email.trimmed();
    row["YQDOC31"] = QStringLiteral("개인");
    return row;
}

QString BusinessData::searchColumn(const PersonFields &row)
{
    const QString s = row.value("YQDOC12") + QLatin1Char(',') + row.value("YQDOC04") + QLatin1Char(',')
        + row.value("YQDOC03") + QLatin1Char(',') + row.value("YQDOC32");
    return dq::cp949::leftBytes(PersonTable::searchText(s), kSearchWidth);
}

namespace {

// The columns of the current row as find() gives them.
PersonFields rowValues(dq::xbase::Dataset &yqdoc)
{
    PersonFields row;
    for (const QString &c : BusinessData::columns()) {
        const QString v = yqdoc.field(c);
        const bool asStored = c == QLatin1String("YQDOC12") || c == QLatin1String("YQDOC34")
            || c == QLatin1String("YQDOC31");
        row.insert(c, asStored ? v : v.trimmed());
    }
    return row;
}

} // namespace

bool BusinessData::find(dq::xbase::Dataset &yqdoc, const QString &code, const QString &kind, PersonFields *row)
{
    if (!yqdoc.setOrder(QStringLiteral("YQDOC01")) || !yqdoc.seekExact(code + kind))
        return false;
    if (row)
        *row = rowValues(yqdoc);
    return true;
}

bool BusinessData::save(dq::xbase::Dataset &yqdoc, const QString &code, const QString &kind, const PersonFields &row,
                        QString *error, const PersonFields *asRead)
{
    auto fail = [&] {
        if (error)
            *error = engineText(yqdoc);
        yqdoc.cancelChanges();
        yqdoc.unlockRecord();
        return false;
    };
    // The look for the customer's row and the append of a first one are one step: another PC
    // saving the customer's first row at the same time finds this one's row, not none.
    dq::SheetHold hold(yqdoc, code + kind);
    if (!hold.take(dq::kSheetBusyText, error))
        return false;
    const bool found = find(yqdoc, code, kind, nullptr);
    if (!found && !yqdoc.lastError().isOk())
        return fail();
    // A row another PC deleted or gave to another customer meanwhile is refused (kRowGoneText).
    if (found && !dq::beginRowChange(yqdoc, QStringLiteral("YQDOC01"), code, error))
        return false;
    // The row as stored now (the lock read it again) against the one the window found.
    if (asRead && (found ? rowValues(yqdoc) : PersonFields()) != *asRead) {
        dq::takeBack(yqdoc);
        // Saved anew on another PC, or deleted there after this window read it.
        if (error)
            *error = found ? dq::kSheetChangedText : dq::kRowGoneText;
        return false;
    }
    if (!found && !yqdoc.appendBlank())
        return fail();
    if (!yqdoc.setField(QStringLiteral("YQDOC01"), code))
        return fail();
    for (const QString &c : columns())
        if (!yqdoc.setField(c, row.value(c)))
            return fail();
    if (!yqdoc.setField(QStringLiteral("YQDOC35"), kind)
        || !yqdoc.setField(QStringLiteral("YQDOC65"), searchColumn(row)))
        return fail();
    // A new row that reached the file while the wait for the disk failed is taken back: the
    // next try stores it once.
    return dq::storeRow(yqdoc, error);
}
