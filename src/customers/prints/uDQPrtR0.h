#pragma once
// TDQPrtR0: the statement of transactions ("거래내역서") of one customer's ledger lines on one of
// the five templates DQPRT#R0 to DQPRT#R4 (<data folder>\sys), chosen per PC in
// LOG\DQLST.INI [DQLST]. Template line roles:
//
//   1-6 page head   7 separator (not above the first line of a page)   8 one ledger line
//   9, 10 grand total after the last line only   11, 12 page foot on every page
//
// The foot carries the sums of the lines printed so far (.SUM04 ... .SUM12, .SUM07 the last
// balance) and the closing line .LINE, filled only on the last page and only when GLineOK is
// "Y". Amounts are whole won in 64-bit integers.
//
// DQLstPrintRange is what the range dialog answers; rangeCondition turns it into the title
// and the condition of the lines to print (bound values: content and remark texts may hold
// quotes). PrintRange runs the whole print flow of the ledger window's F9.

#include "xPrtTemplate.h"

#include <QString>
#include <QStringList>

namespace dq::xbase {
class Condition;
class Dataset;
}
class TxDBReport;
class ReportRowSource;

// The statement's settings, LOG\DQLST.INI [DQLST].
struct DQLstPrintSettings {
    int Form = 0;                         // FORM: 0 to 4
    bool GLineOK = false;                 // GLINEOK "Y"
    QString GLine = QStringLiteral("_");  // GLINE

    static DQLstPrintSettings load();
    bool save() const;
    // "DQPRT#R0" to "DQPRT#R4"; empty for another number.
    static QString templateName(int form);
    static QString iniPath();
};

// The range dialog's answer.
struct DQLstPrintRange {
    int Kind = 0; // 0 cancelled, 1 one day, 2 one month, 3 a period, 4 all lines
    QString FromDate;
    QString ToDate;
    QString Content; // whole content to match; blank: all
    QString Remark;  // text the remarks hold; blank: all
};

class TDQPrtR0 {
public:
    dq::xbase::Dataset *Table = nullptr; // the ledger's lines to print; not owned
    bool RangeFree = false;

    void Run(const QString &title);

    // The title ("거래내역서 ( <name>, 월별:2024.03 )") and the condition of a range within the
    // customer's lines. False for kind 0 (nothing to print).
    static bool rangeCondition(const QString &customerName, const DQLstPrintRange &range, QString &title,
                               dq::xbase::Condition &condition);
    // F9 of the ledger window: the lines of range printed from table (scoped to the
    // customer, its rows held to lines: the ledger's own condition, which is in force again
    // afterwards); afterwards the table shows all of the customer's lines again on the row
    // that was current.
    static void PrintRange(dq::xbase::Dataset &table, const QString &customerName, const DQLstPrintRange &range,
                           const dq::xbase::Condition &lines);
    static void PrintRange(dq::xbase::Dataset &table, const QString &customerName, const DQLstPrintRange &range);

    // The 17 fields of the current line (the cut variants before the plain tokens).
    static TPrtFields recordFields(dq::xbase::Dataset &table, int seq);

private:
    void Start();
    void PageHead();
    void PrintRecord();
    void PageFoot();

    TxDBReport *report_ = nullptr;
    ReportRowSource *rows_ = nullptr;
    QStringList lines_;
    QString title_;
    DQLstPrintSettings settings_;
    int page_ = 1;
    int seq_ = 0;
    bool pageStart_ = true;
    qint64 sum04_ = 0, sum05_ = 0, sum06_ = 0, sum10_ = 0, sum11_ = 0, sum12_ = 0;
    QString lastBalance_;
};
