#pragma once
// The anniversary list's rules (TFormDMMake and its dialogs), without a screen: the base and
// range conditions, the remembered range, the calculated grid columns, the export columns,
// the search of one anniversary and the yearly recalculation of every row.

#include "Condition.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace dq::xbase {
class Dataset;
}
struct aDMRecord;

// <program folder>\LOG\DQDMMAKE.INI [DMMAKE]
struct DMMakeRange {
    QString FromDate;       // FROMDATE, default "YYYY.MM.01" of today's month
    QString ToDate;         // TODATE, default "YYYY.MM.31" (31 also in shorter months)
    QString Description;    // DESC; the file's default "_" reads as empty
    QString Classification; // BUNRU, default empty

    static DMMakeRange load(const QDate &today = QDate::currentDate());
    bool save() const;
};

class DMMakeLogic {
public:
    static const QString kCaption; // " 기념일현황/양력일기준"
    static const QString kHint;    // the title line without a range

    // A row needs a customer key and a real date.
    static dq::xbase::Condition baseFilter();
    // The base filter narrowed by the range: description and classification when not blank
    // (the values bound, never pasted), and this year's solar date DQDM05 within from..to.
    static dq::xbase::Condition rangeFilter(const DMMakeRange &range);
    // from + "~" + to, and " / " + the trimmed description when it is not blank.
    static QString rangeTitle(const DMMakeRange &range);

    // The calculated columns.
    static QString markText(const QString &value, const QString &mark); // "선택"
    static QString mailingText(const QString &value);                   // "제외" "직장" "자택" "모두" "오류"
    static QString smsText(const QString &value);                       // "제외" for "0"

    // The grid's table columns in their order, and the captions of all columns.
    static const QStringList &gridFields();
    static QString caption(const QString &field);
    // The export's 21 (column, caption) pairs; the four captions whose columns nothing
    // writes take the columns the grid shows under them (DQMS00, DQMS06, DQMS08, DQMS03).
    static const QList<std::pair<QString, QString>> &excelPairs();

    // The yearly recalculation over the rows of dqms the base filter lets through (a customer
    // key and a real date; in the caller's order, the base filter left set as the query):
    // this year's solar and lunar dates and age; person rows (kind "M") take a
    // fresh copy of the customer's mailing data through read (dqm ordered by the key tag),
    // company rows keep theirs. progress(n, total) after each row. Returns the rows written;
    // -1 with *error when a row could not be locked or written (rows before it stay written).
    using ReadProc = std::function<void(dq::xbase::Dataset &table, const QString &code, aDMRecord &rec)>;
    static int recalculate(dq::xbase::Dataset &dqms, dq::xbase::Dataset &dqm, int year, const ReadProc &read,
                           const std::function<void(int, int)> &progress = {}, QString *error = nullptr);

    // The yes/no question of the recalculation.
    static QString recalcQuestion(int year);

    // The search window's items: 1 management number, 2 name, 3 note, 4 solar date.
    // Item 1 seeks the text right-aligned in 10 characters on DQMS00 (exact key);
    // the others filter: name and note contain the text, the date starts with it.
    static QString seekKey(const QString &text);           // item 1
    static QString seekOrder(int item);                     // the tag of the item
    static dq::xbase::Condition seekFilter(int item, const QString &text); // items 2..4

    // The order dialog's items (1..7) and the orders of DQMS.DBF they set.
    static const QStringList &sortItems();
};

// <program folder>\LOG\DMMakePSet.INI [DMMakePSet]
struct DMMakePrintSettings {
    QString Form = QStringLiteral("0"); // RFORM: "1" DQPRT#04, else DQPRT#05
    QString TitleOK = QStringLiteral("N");
    QString Title;
    QString NoScope = QStringLiteral("N");
    QString NoLine = QStringLiteral("N");

    static DMMakePrintSettings load(const QString &defaultTitle);
    bool save() const;
    QString reportName() const; // "DQPRT#04" or "DQPRT#05"
};
