#pragma once
// The rules of a customer's transaction ledger DQLST.DBF without widgets: the entry rules
// (VAT a tenth of the unit price, truncated; amount = quantity x (price + VAT); the
// receivable), saving and deleting a line, and the running receivables balance DQLST07.
// Amounts are whole won in 64-bit integers, never floating point.
//
// The ledger dataset is opened by the caller on tag DQLST01 with its scope set to the
// customer's key (code as stored, 10 bytes, + kind letter): lines run by date, lines of one
// date in the order they were added. Every row the dataset visits is also held to the key by
// a condition on DQLST01 (lineCondition()): an index out of step with the table (another
// folder's DQLST.NSX copied in) may list another customer's line under the key, and no
// ledger shows, counts or rebalances it.

#include "foundation/RowChange.h"

#include "Condition.h"

#include <QString>

namespace dq::xbase {
class Dataset;
}

class DQLstLogic {
public:
    static constexpr const char *kAmountMask = "9,999,999,999,999";

    static qint64 vatOf(qint64 unitPrice) { return unitPrice / 10; }
    static qint64 amountOf(qint64 quantity, qint64 unitPrice, qint64 vat) { return quantity * (unitPrice + vat); }
    // What Enter in the deposit field puts in the receivable: amount - deposit, or empty when
    // the amount is 0.
    static QString receivableText(qint64 amount, qint64 deposit);

    struct Line {
        QString date;      // "YYYY.MM.DD"
        QString content;
        QString remarks;
        QString memo;
        qint64 unitPrice = 0;
        qint64 vat = 0;
        qint64 quantity = 0;
        qint64 amount = 0;
        qint64 deposit = 0;
        QString receivable; // the field's text; empty: amount - deposit when the amount is not 0
    };
    // The receivable a line is saved with: the field's value, or amount - deposit when the
    // field is empty and the amount is not 0 (a changed price or quantity never keeps a stale
    // receivable).
    static qint64 receivableToSave(const Line &line);

    static QString key(const QString &code, const QString &kind) { return code + kind; }
    // The rows of one customer's ledger: DQLST01 holds the key (built with bound values).
    static dq::xbase::Condition lineCondition(const QString &code, const QString &kind);
    // Opens the ledger of one customer (tag DQLST01, scope on the key, lineCondition() as the
    // query, last line current).
    // Balances a save cut short left behind are finished first; false (with *error) when that
    // fails, the ledger then open all the same.
    static bool open(const QString &dataFolder, dq::xbase::Dataset &table, const QString &code, const QString &kind,
                     QString *error = nullptr);

    // Saves a new line (isNew) or the current one, then recalculates the balances from the
    // line before the earlier of its old and new place. The saved line is current after it.
    // asRead: the line as the edit read it (F3); a line another PC saved since with other
    // values is refused (dq::kRowChangedText). Its balance is not compared: saves of earlier
    // lines rewrite it. *stored (when given) tells whether the line was stored: a false return
    // with the line stored means only the balances could not be reckoned (another PC holds a
    // later line); the line is current then, and a second save of it would store it twice.
    static bool saveLine(dq::xbase::Dataset &table, bool isNew, const QString &code, const QString &kind,
                         const Line &line, QString *error = nullptr, const dq::RowAsRead &asRead = {},
                         bool *stored = nullptr);
    // Deletes the current line and recalculates from the line before it.
    static bool deleteLine(dq::xbase::Dataset &table, QString *error = nullptr);
    // Rewrites DQLST07 from the line before row recNo to the last line; recNo 0: all lines.
    // The current row is kept.
    static bool recalcBalance(dq::xbase::Dataset &table, uint32_t recNo, QString *error = nullptr);

    // The first line (record number) whose stored balance is not the running balance of the
    // lines up to it, or 0 when every balance adds up.
    static uint32_t firstCutBalance(dq::xbase::Dataset &table);

    static qint64 number(dq::xbase::Dataset &table, const char *column);
};
