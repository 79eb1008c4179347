#pragma once
// The running balance of the deposit book and of the cash book's month tables, as one walk.
//
// Rows are walked in date order (the table's order 1; rows of one date in record order)
// over the table itself: whatever order or query the handle had, the walk clears them for
// its length and puts them back afterwards, with the row that was current. Deleted rows are
// passed over. For every row taken (all rows, or those of one group such as a bank):
//     balance = previous balance + in - out
// where the previous balance of the first row taken is 0, and a row whose summary (trimmed)
// equals the restart summary starts again: balance = in - out.
// Sums are 64-bit. A balance the column cannot hold stops the walk before that row is
// written (rows before it keep their new balances) with a Korean message naming the row.
// Only rows whose stored balance differs are locked and rewritten; one commit at the end.
//
// REQUIRES: table open (shared or exclusive) with the date tag as order 1.

#include <QString>

namespace dq::xbase {
class Dataset;
}

struct BalanceWalkOptions {
    QString inColumn = QStringLiteral("DQB11");
    QString outColumn = QStringLiteral("DQB12");
    QString balanceColumn = QStringLiteral("DQB13");
    QString summaryColumn = QStringLiteral("DQB02");
    QString restartSummary;  // "잔액실사" in the deposit book; empty: never restarts
    QString groupColumn;     // "DQB03": only rows of one bank; empty: every row
    QString group;           // compared without trailing blanks on both sides
    // Start at the first row whose date key begins at or after this text (the balance of
    // the row before it carries in); empty: from the first row. Ignored with a group (a
    // bank is always walked whole).
    QString fromDate;
};

struct BalanceWalkResult {
    bool ok = true;
    QString error;   // Korean, for a message window
    int rows = 0;    // rows taken
    int written = 0; // rows whose balance changed
};

BalanceWalkResult walkBalances(dq::xbase::Dataset &table, const BalanceWalkOptions &options);

// Whether value fits an N column of width (sign included); 0 decimals.
bool balanceFits(qint64 value, int width);
