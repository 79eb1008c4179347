#pragma once
// The rules of the receipt entry window " 현금영수증 거래내역": the next document number, the
// kind a buyer's identity number gives, the total, the search column and the save of one row
// of DQECASH.DBF. No widget and no message window: the window asks and shows.
//
// Two PCs. A new row's number is checked and the row appended under the table lock, so two
// PCs saving at once never store one number twice: the later one is told NumberTaken and
// proposes the next number (nextNumber) after the user agreed.
//
// Approved rows. A row in the state "승인완료", "취소예정" or "승인취소" has been reported to
// the approval service: its month, kind, identity number and amounts are never rewritten,
// whatever the values say; only name, code, item and document number follow the entry.

#include "foundation/RowChange.h"

#include <QString>

namespace dq::xbase {
class Dataset;
}

struct ECashEntryValues {
    QString month;    // DQEC02 "YYYY.MM"
    QString name;     // DQEC15
    QString identity; // DQEC04
    QString kind;     // DQEC03 "개인" / "사업"
    QString code;     // DQEC14 as stored (right-aligned customer code)
    bool company = false; // DQEC16 "C" (code caption "업체번호"), else "P"
    QString item;     // DQEC17
    QString number;   // DQEC18
    qint64 supply = 0; // DQEC06
    qint64 vat = 0;    // DQEC07
    qint64 total = 0;  // DQEC09 as shown (the save stores supply + vat)
};

class ECashEntry {
public:
    // Order numbers of the table's tags (OpenTableDQECASH).
    static constexpr int kOrderNumber = 1;
    static constexpr int kOrderIssueDate = 2;
    static constexpr int kOrderIdentity = 3;
    static constexpr int kOrderSearch = 4;

    // The successor of the last number in document-number order ("1000-00000" for an empty
    // table): 1000-00001, 1000-00099 -> 1000-00100. The table's order and row are kept.
    // Empty when the number cannot grow within its width.
    static QString nextNumber(dq::xbase::Dataset &table);
    // "사업" when identity passes the business-number check (with or without dashes; an empty
    // text too), else "개인" (mobile, resident registration and card numbers).
    static QString kindOf(const QString &identity);
    // Whole-won sum of the two amount texts (grouping commas allowed), 64-bit.
    static qint64 total(const QString &supply, const QString &vat);
    // DQEC65: number, identity, approval number and name joined with "," without any blank
    // or "-".
    static QString searchColumn(const QString &number, const QString &identity, const QString &approval,
                                const QString &name);
    // The states the service knows about: the row's month, kind, identity and amounts stay.
    static bool isApproved(const QString &state);
    // Whether a live row other than exceptRecNo holds number (trimmed, padded to 10).
    static bool numberTaken(dq::xbase::Dataset &table, const QString &number, uint32_t exceptRecNo = 0);

    // Loads the current row.
    static ECashEntryValues load(dq::xbase::Dataset &table);

    enum class Result { Saved, BlankNumber, NumberTaken, Failed };
    // The total stored is supply + VAT, whatever values.total says.
    // New: checks the number and appends under the table lock; the new row is current after.
    // Edit: the current row (record recno) keeps its number or takes a free one; written under
    // its record lock. error (may be null) gets the engine's message on Failed. Edit: a row
    // deleted since the edit read it into asRead, or saved anew on another PC, is Failed with
    // dq::kRowGoneText or dq::kRowChangedText: nothing written.
    static Result save(dq::xbase::Dataset &table, const ECashEntryValues &values, bool isNew,
                       QString *error = nullptr, const dq::RowAsRead &asRead = {});
};
