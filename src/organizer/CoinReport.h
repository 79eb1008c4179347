#pragma once
// The cash book's reports:
//   TDQPrt91 every row of a date range over as many month tables as it spans (DQPRT#91.txt,
//            20 lines): summary, remark and VAT filters, optional subtotals by summary and by
//            remark, the VAT split and grand totals after the last month.
//   TDQPrt92 one total line per summary of one month (dqprt#92.txt, 12 lines).
//   TDQPrt97 one month's rows grouped by summary with subtotals (DQPRT#97.txt, 22 lines).
// Each opens its own handle of the month tables, so the cash-book window's order and row stay.
// The settings of the range dialog live in DQSTRING.INI [DQScope93] (CoinScope93Settings).

#include <QDate>
#include <QString>
#include <QStringList>

struct CoinScope93 {
    QString fromDate, toDate;     // "YYYY.MM.DD"
    QString vatMode = "1";        // "1" VAT rows only, "2" rows without VAT, "3" all
    QString noSummaryTotals = "Y", noRemarkTotals = "Y", noBalance = "Y";
    QString summary, remark;      // filters; empty for none
};

// [DQScope93] NODQB02, NODQB03, NODQB13 ("Y"), BUGA ("1"), SCOPE02, SCOPE03 ("_" = none).
namespace CoinScope93Settings {
CoinScope93 read();
void write(const CoinScope93 &scope, const QString &summaryField, const QString &remarkField);
} // namespace CoinScope93Settings

class TDQPrt91 {
public:
    CoinScope93 Scope;
    QString DataFolder; // empty: xDataFolder()
    QDate Today = QDate::currentDate();
    bool Print(const QString &title);
};

// TDQPrt92 (totals by summary) and TDQPrt97 (details by summary) of one month.
class CoinMonthReport {
public:
    explicit CoinMonthReport(int id) : id_(id) {} // 92 or 97
    int Year = 0, Month = 0;
    QString DataFolder;
    QDate Today = QDate::currentDate();
    bool Print(const QString &title);
    static QString title(int year, int month); // "해당년월: 2024년 3월"

private:
    int id_;
};
