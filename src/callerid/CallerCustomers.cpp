/*
 * Connects a caller to the customer's memo file and customer record. memoFile() turns code and
 * kind into a path, MemoEdit loads that file and later saves against the text it remembered, and
 * followRow() decides whether the editor may move on to another row. An edit not yet saved stays
 * with its own customer, so the owner being edited and the selected row are passed separately.
 */
#include "CallerCustomers.h"

#include "Dataset.h"
#include "customers/attachments/MemoFileSave.h"
#include "foundation/RightCheck.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "xModule.h"


QString CallerCustomers::memoFile(const QString &dataFolder, const QString &code, const QString &kind)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return {};
    for (QChar c : trimmed)
        if (!c.isLetter() && !c.isDigit() && c != QLatin1Char(' '))
            return {};
    const QString prefix = kind == QLatin1String("C") ? QStringLiteral("DQC-") : QStringLiteral("DQM-");
    return dq::winJoin(dataFolder, QStringLiteral("MEMO/") + prefix + trimmed + QStringLiteral(".TXT"));
}

QString CallerCustomers::loadMemo(const QString &fileName)
{
    return fileName.isEmpty() ? QString() : xMemoLoadText(fileName);
}

QString CallerCustomers::MemoEdit::load(const QString &fileName)
{
    file = fileName;
    shown = loadMemo(fileName);
    return shown;
}

bool CallerCustomers::MemoEdit::save(const QString &text, const QString &fileName, QString *show)
{
    *show = text;
    if (fileName.isEmpty())
        return false;
    // The memo is the customer's: writing it is an edit of the customer.
    if (dq::refusedAndTold(dq::DataRight::Edit))
        return false;
    // Without this, text remembered from another file would be the base of the comparison. After
    // the save the base is o.shown, taken over even when nothing was stored.
    if (fileName != file)
        load(fileName);
    const MemoFileSave::Outcome o = MemoFileSave::save(fileName, shown, text);
    *show = o.text;
    shown = o.shown;
    if (o.result != MemoFileSave::Result::Saved) {
        xMessage(o.message);
        return false;
    }
    return true;
}

QString CallerCustomers::startEditing(const QString &text, bool firstLine, int *caret)
{
    QString out = text;
    if (firstLine) {
        // With firstLine, "abc" becomes "\nabc" and the caret is 0; a blank first line is used as
        // it is. Otherwise "abc" becomes "abc\n" with the caret at 4, and an empty text stays
        // empty.
        if (!out.section(QLatin1Char('\n'), 0, 0).trimmed().isEmpty())
            out.prepend(QLatin1Char('\n'));
        if (caret)
            *caret = 0;
        return out;
    }
    if (!out.isEmpty())
        out += QLatin1Char('\n');
    if (caret)
        *caret = int(out.size());
    return out;
}

bool CallerCustomers::exists(const QString &dataFolder, const QString &code, const QString &kind)
{
    const QString key = code.trimmed();
    if (key.isEmpty())
        return false;
    dq::xbase::Dataset t;
    const bool open = kind == QLatin1String("C") ? OpenTableDQC(dataFolder, t, false, false)
                                                 : OpenTableDQM(dataFolder, t, false, false);
    // The key is padded on the left: "1234" is sought as six blanks followed by "1234".
    return open && t.setOrder(QStringLiteral("DQM05")) && t.seekExact(key.rightJustified(10, QLatin1Char(' ')));
}

bool CallerCustomers::sameCustomer(const MemoOwner &a, const MemoOwner &b)
{
    return !a.code.trimmed().isEmpty() && a.code.trimmed() == b.code.trimmed() && a.kind == b.kind;
}

CallerCustomers::MemoFollow CallerCustomers::followRow(const MemoOwner &editing, bool changed, const MemoOwner &row)
{
    // A waiting change with a blank owner code has no customer to be kept for, so it does not hold
    // the editor back.
    if (changed && !editing.code.trimmed().isEmpty())
        return {MemoStep::Keep, sameCustomer(editing, row) ? editing.name : editing.name + kPendingNote};
    if (row.code.trimmed().isEmpty())
        return {MemoStep::Empty, QString()};
    return {MemoStep::Load, row.name};
}
