/*
 * Saves an editor's memo over a file that others may have changed since it was loaded. save()
 * holds the file, reads it again and compares three texts: the one loaded, the one stored now and
 * the one edited. overLinesAddedMeanwhile() settles the simple cases; when it gives nothing,
 * withTypedLines() builds the text the editor shows next and nothing is written.
 */
#include "customers/attachments/MemoFileSave.h"

#include "customers/attachments/MemoFileHold.h"

#include "foundation/RowChange.h"
#include "foundation/xMemoText.h"
#include "WholeFile.h"
#include "xModule.h"

const QString MemoFileSave::kChangedElsewhereText =
    dq::changedElsewhereText(QStringLiteral("이 고객의 메모를"),
                             QStringLiteral("함께 보여드리는 지금 쓴 줄을 정리하여 다시 저장하십시오."));

std::optional<QString> MemoFileSave::overLinesAddedMeanwhile(const QString &shown, const QString &now,
                                                             const QString &edited)
{
    if (now == shown)
        return edited;
    const QStringList nowLines = now.split(QLatin1Char('\n'));
    QStringList shownLines = shown.isEmpty() ? QStringList() : shown.split(QLatin1Char('\n'));
    // A line added on top replaces a blank first line.
    for (int pass = 0; pass < 2; ++pass) {
        // The stored text must end with all the lines loaded. Loaded "a, b", stored "x, a, b" and
        // edited "a, c" give "x, a, c"; a changed or removed line ends in nullopt.
        const qsizetype added = nowLines.size() - shownLines.size();
        if (added > 0 && nowLines.mid(added) == shownLines) {
            QStringList out = nowLines.mid(0, added);
            if (!edited.isEmpty())
                out << edited;
            return out.join(QLatin1Char('\n'));
        }
        if (shownLines.isEmpty() || !shownLines.first().trimmed().isEmpty())
            break;
        // Second try without the blank first line: loaded "(blank), a" and stored "x, a" have
        // equal counts at first, then x shows up as added.
        shownLines.removeFirst();
    }
    return std::nullopt;
}

QString MemoFileSave::asStored(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Only one line break is taken off, so a blank last line the user left survives.
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t;
}

QStringList MemoFileSave::typedLines(const QString &shown, const QString &edited, bool *atTop)
{
    const QStringList before = shown.isEmpty() ? QStringList() : asStored(shown).split(QLatin1Char('\n'));
    const QStringList after = edited.isEmpty() ? QStringList() : asStored(edited).split(QLatin1Char('\n'));
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    // The tail may not reach into lines the head has counted. With "a" edited to "a, a" it would
    // otherwise match the old line twice and lose the new one.
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head
           && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    QStringList typed = after.mid(head, after.size() - head - tail);
    while (!typed.isEmpty() && typed.first().trimmed().isEmpty()) {
        typed.removeFirst();
        // head moves past the dropped blank lines, so text typed below nothing but blank lines
        // still counts as at the top.
        ++head;
    }
    while (!typed.isEmpty() && typed.last().trimmed().isEmpty())
        typed.removeLast();
    if (atTop)
        *atTop = head == 0 || (after.mid(0, head).join(QString()).trimmed().isEmpty());
    return typed;
}

// Carries over typed lines only: a line the user deleted comes back if the stored file still has
// it.
QString MemoFileSave::withTypedLines(const QString &shown, const QString &now, const QString &edited)
{
    bool atTop = false;
    const QStringList typed = typedLines(shown, edited, &atTop);
    QStringList lines = now.isEmpty() ? QStringList() : now.split(QLatin1Char('\n'));
    if (atTop)
        lines = typed + lines;
    else
        lines += typed;
    return lines.join(QLatin1Char('\n'));
}

MemoFileSave::Outcome MemoFileSave::save(const QString &path, const QString &shown, const QString &edited)
{
    // The result starts as Failed, so each early return hands back the user's text untouched.
    Outcome o;
    o.text = edited;
    o.shown = shown;
    // Held from the look at the file until it is written: no other writer's line comes between.
    dq::MemoFileHold hold(path);
    if (!hold.take(&o.message))
        return o;
    const QString now = xMemoLoadText(path);
    const std::optional<QString> memo = overLinesAddedMeanwhile(shown, now, edited);
    if (!memo) {
        o.result = Result::ChangedElsewhere;
        o.text = withTypedLines(shown, now, edited);
        // The next save is measured against the file as just read, so the merged text goes through
        // unless the file changes again.
        o.shown = now;
        o.message = kChangedElsewhereText;
        return o;
    }
    if (memo->isEmpty()) {
        // An emptied memo is stored as an empty file, not left as it was.
        if (!dq::writeWholeFile(path, QByteArray())) {
            o.message = QStringLiteral("메모 파일을 저장할 수 없습니다.\r%1").arg(path);
            return o;
        }
    } else if (!xMemoSaveText(*memo, path, &o.message)) {
        return o;
    }
    o.result = Result::Saved;
    // Must equal what the next load reads; a leftover final line break would make the next save
    // see a change by someone else.
    o.text = o.shown = asStored(*memo);
    return o;
}
