#pragma once
// The four money-book reports over their own handle of the book's table:
//   93 deposit entries of a day, month or period (dqprt#93.txt, 10 lines, 8 footer lines)
//   94 deposit totals by summary (dqprt#94.txt, 12 lines, 6): group lines, page totals
//   95 loan repayments (dqprt#95.txt, 10 lines, 6)
//   96 card items (dqprt#96.txt, 12 lines, 6): sums after the last row only
// Template lines: 1-6 page head (.DATE, .HEAD, .PG), 7 separator (left out under the head),
// 8 entry or group line, then the foot lines of each report. Amount sums are 64-bit.
//
// The filter and the title come from the range the user chose (moneyReportFilter,
// moneyReportTitle): every compared text is a bound value.

#include "Condition.h"

#include <QDate>
#include <QString>

class MoneyReport {
public:
    explicit MoneyReport(int id); // 93, 94, 95 or 96

    dq::xbase::Condition Filter;
    int Order = 1;          // the book window's order (94 always walks summary then date)
    bool RangeFree = false;
    QString DataFolder;     // empty: xDataFolder()
    QDate Today = QDate::currentDate();

    // Loads the template, runs the report engine (its output dialog), frees everything.
    // False when the template is missing (its message was shown) or the table cannot open.
    bool Print(const QString &title);

    static QString templateName(int id);   // "dqprt#93.txt"
    static QString reportName(int id);     // "DQPRT#93"

private:
    int id_;
};

// Kind 1 day, 2 month, 3 period; summary (93 only) and account are left out when blank.
// The account matches as the book's filter does (MoneyBookLogic::accountFilter, listWidth).
dq::xbase::Condition moneyReportFilter(int kind, const QString &from, const QString &to, const QString &summary,
                                       const QString &account, int listWidth = 0);
// "일별 예금현황 ( 2024.05.01 )", "월별 ...", "기간별 ... ( from ~ to )"; id picks the noun.
QString moneyReportTitle(int id, int kind, const QString &from, const QString &to);
// Empty when the range holds real dates; else a Korean message naming the first bad one.
QString rangeDateError(int kind, const QString &from, const QString &to);
