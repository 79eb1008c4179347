#pragma once
// The cash book's rules without widgets: one table per month (COIN\DB<yyyymm>.DBF), a day
// "01".."31" per row, income, expense, a VAT part and a running balance that starts from 0 in
// every month and runs in day order (rows of one day in record order).
//
// Saving refuses a day the month does not have and an amount its column cannot hold, then
// recomputes the balances from the earlier of the row's old and new day; deleting recomputes
// from the deleted row's day. Rules return the Korean text of what went wrong (empty: done).

#include "BalanceWalk.h"
#include "foundation/RowChange.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace dq::xbase {
class Dataset;
}
namespace dq {
class DatasetExcelTable;
}
class TFormExcel2DBF;

struct CoinMonth {
    int year = 0, month = 0;
    QString period() const;            // "202403"
    CoinMonth prior() const;           // January -> December of the year before
    CoinMonth next() const;            // December -> January of the next year
    int days() const;                  // Gregorian length of the month
    static CoinMonth of(const QDate &date);
    bool operator==(const CoinMonth &) const = default;
};

// The row as the entry panel holds it.
struct CoinEntry {
    QString day, summary, remark, other, memo;
    QString income, expense, vatPart; // as typed; the lenient integer is saved
    bool vat = false;
};

class CoinLogic {
public:
    // Opens (creating when missing) the month's table on order 1. False: table.errorText().
    static bool openMonth(const QString &dataFolder, dq::xbase::Dataset &table, const CoinMonth &month, bool fullCommit);

    // The VAT part of the entry: 0 when not ticked, else xVatOf of the expense when it is
    // above 0, otherwise of the income.
    static qint64 vatPart(bool vat, const QString &income, const QString &expense);
    // "5" -> "05"; blanks around removed; an empty day gives "00".
    static QString padDay(const QString &day);
    // Empty when the day lies in the month; else the Korean refusal.
    static QString dayError(const QString &day, const CoinMonth &month);

    // Saves (insert: appends first) and recomputes the month's balances; fails before any
    // write on a bad day or an amount too wide for its column. asRead: the row as the edit read
    // it; one another PC saved since with other values is refused (dq::kRowChangedText).
    static QString save(dq::xbase::Dataset &table, const CoinMonth &month, bool insert, const CoinEntry &entry,
                        const dq::RowAsRead &asRead = {});
    static QString remove(dq::xbase::Dataset &table);
    static QString deleteQuestion(dq::xbase::Dataset &table);
    // Balances from the first row of day on (empty: the whole month).
    static BalanceWalkResult recalcFrom(dq::xbase::Dataset &table, const QString &day = QString());
    // The entry of the current row (remark, other details trimmed).
    static CoinEntry entryOf(dq::xbase::Dataset &table);
    // "수입" or "지출" of a row shown: "지출" when the expense is above 0.
    static QString kindOf(const QString &expense);
};

// TDQCoinImport: sheet columns day, summary, remark, expense, income, balance, VAT part,
// other details, memo (the order of the book's export). Key: summary + remark + day.
class TDQCoinImport {
public:
    explicit TDQCoinImport(dq::xbase::Dataset *table) : Table(table) {}
    dq::xbase::Dataset *Table;
    void Execute(class QWidget *parent = nullptr);
    // Sets up the import window over sink (this table's) with this importer's row routine.
    void prepare(TFormExcel2DBF &form, dq::DatasetExcelTable &sink);
    void RowCallback(const QString &mode, const std::array<QString, 101> &cells, QString &answer);
    static void rowRoutine(void *importer, const QString &mode, const std::array<QString, 101> &cells, QString &answer);
};
