#pragma once
// The annual-events list over DQMS.DBF: the rows marked annual (DQMS05 "Y") in month-and-day
// order (tag DQMS02M, one day's rows in record order). A row added here carries only the six
// columns of the list and belongs to no customer. TDQPrt31 prints the list (dqprt#31.txt).

#include "Condition.h"
#include "foundation/RowChange.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace dq::xbase {
class Dataset;
}

class YearDataLogic {
public:
    static dq::xbase::Condition annualRows();
    // Opens DQMS.DBF on the annual rows in month-and-day order.
    static bool open(const QString &dataFolder, dq::xbase::Dataset &table, bool fullCommit);
    // Empty when "MM.DD" is a day of some year (02.29 allowed); else the Korean refusal.
    static QString dayError(const QString &monthDay);
    // Saves DQMS02M, DQMS03, DQMS04, DQMS06, DQMS08 (column -> text) and DQMS05 "Y". asRead:
    // the row as the edit read it; one another PC saved since with other values is refused
    // (dq::kRowChangedText).
    static QString save(dq::xbase::Dataset &table, bool insert, const QHash<QString, QString> &values,
                        const dq::RowAsRead &asRead = {});
    // Deletes the current row and leaves the table on the next row (the last at the end);
    // empty on success, else the table's error.
    static QString remove(dq::xbase::Dataset &table);
    // "<day> <content>\r\r 확실히 삭제하겠습니까 ?"
    static QString deleteQuestion(dq::xbase::Dataset &table);
    // The printed mark: " 양" solar, "*음" for any other mark (an unknown mark prints as lunar).
    static QString printedMark(const QString &mark);
};

class TDQPrt31 {
public:
    bool RangeFree = true;
    uint32_t StartRecNo = 0; // the row current in the window (the "from the current row" range)
    QString DataFolder;
    QDate Today = QDate::currentDate();
    // False when nothing was printed; Error then holds what the window shows (empty when
    // the template's own loader already said so).
    bool Print(const QString &title);
    QString Error;
};
