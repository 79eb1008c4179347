#pragma once
// "FindNext" of the find dialogs of the money books, the cash book and the annual events:
// the rows of a table are compared, from the first row or from the row after the current
// one, by the text of some columns joined as stored and trimmed as a whole. Without
// case-sensitivity both sides are upper-cased; "anywhere" matches a contained text, else the
// whole joined text must equal the search text. A match stays current; without one the
// table is left past its end.

#include <QString>
#include <QStringList>

#include <functional>

namespace dq::xbase {
class Dataset;
}

struct BookFindOptions {
    bool caseSensitive = false;
    bool anywhere = true;
    bool fromStart = true;
};

class BookFinder {
public:
    // result: the text the dialog shows for a match (row values of columns, as stored).
    using ResultText = std::function<QString(const QStringList &values)>;
    BookFinder(QStringList columns, ResultText result = {});

    // True on a match (result() then holds its text).
    bool findNext(dq::xbase::Dataset &table, const QString &searchText, const BookFindOptions &options);
    QString result() const { return result_; }

    static QString notFoundText();
    // The values trimmed, joined by ", ".
    static QString joinedResult(const QStringList &values);

private:
    QStringList columns_;
    ResultText resultText_;
    QString result_;
};
