/*
 * Searches a table row by row for a text and keeps a display text for the row it stops on. The
 * table's current row is the search position, so a call with fromStart off goes on from the last
 * match, and result_ is cleared first so that it speaks for the latest call only.
 */
#include "BookFinder.h"

#include "Dataset.h"

BookFinder::BookFinder(QStringList columns, ResultText result)
    : columns_(std::move(columns)), resultText_(result ? std::move(result) : ResultText(&BookFinder::joinedResult))
{
}

QString BookFinder::notFoundText()
{
    return QStringLiteral("해당 자료를 찾을수가 없습니다.\r확인후 다시 작업바랍니다.");
}

QString BookFinder::joinedResult(const QStringList &values)
{
    QStringList t;
    for (const QString &v : values)
        t << v.trimmed();
    return t.join(QStringLiteral(", "));
}

bool BookFinder::findNext(dq::xbase::Dataset &table, const QString &searchText, const BookFindOptions &o)
{
    result_.clear();
    QString wanted = searchText.trimmed();
    if (!o.caseSensitive)
        wanted = wanted.toUpper();
    if (o.fromStart)
        table.first();
    else
        table.next();
    for (; !table.eof(); table.next()) {
        QStringList values;
        for (const QString &c : columns_)
            values << table.field(c);
        // Padding between columns stays: "AB  " and "CD" join to "AB  CD", which a search for
        // "ABCD" does not match.
        QString candidate = values.join(QString()).trimmed();
        if (!o.caseSensitive)
            candidate = candidate.toUpper();
        if (o.anywhere ? candidate.contains(wanted) : candidate == wanted) {
            result_ = resultText_(values);
            return true;
        }
    }
    return false;
}
