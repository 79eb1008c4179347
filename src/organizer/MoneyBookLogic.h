#pragma once
// The rules of the deposit, loan and card books, without widgets: what each book holds and
// shows (MoneyBookSpec), saving and deleting an entry, the account filter and, for the
// deposit book, which balances a change makes stale.
//
// The three books differ only in the facts of their MoneyBookSpec; the windows are one class over it.
// Rules return the Korean text of what went wrong (empty: done) and never show a message.

#include "BalanceWalk.h"
#include "foundation/RowChange.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtCore/qnamespace.h>

namespace dq::xbase {
class Condition;
class Dataset;
} // namespace dq::xbase

enum class MoneyBook { Bank, Lent, Card };

struct BookField {
    enum class Picker { None, Calendar, Summary, Account };
    QString label;
    QString column;   // "DQB09": the memo
    QString mask;     // TxEdit TextFormat
    int maxLength = 0;
    Picker picker = Picker::None;
    bool amount = false;    // saved through the lenient integer
    bool trimmed = false;   // shown without surrounding blanks
};

struct BookColumn {
    QString field;
    QString caption;
};

struct MoneyBookSpec {
    MoneyBook book = MoneyBook::Bank;
    QString instance;     // "FormBankMain"
    QString caption;      // " 예금관리"
    QString windowKey;    // "BankMain": place, grid layout, sort key
    int defaultTop = 120, defaultLeft = 12;
    QString tableFile;    // "DQBANK.DBF"
    QString opener;       // "OpenTableDQBANK"
    bool keepsOrder = false; // [<windowKey>] SORT kept between showings
    QList<BookField> panel;
    QList<BookColumn> list;
    int balanceListColumn = -1; // 0-based list column painted light blue

    // The account list: table, opener, name column, its windows' captions and keys.
    QString accountTable, accountOpener, accountColumn;
    int accountNameCut = 0; // bytes the list keeps of a name when fewer than the entries (accountFilter)
    QString accountListCaption, accountListKey, accountPickerCaption, accountPickerKey;
    QList<BookField> accountPanel;
    QList<BookColumn> accountList;
    QList<BookColumn> pickerList;
    QString accountButton; // "은행자료"

    QStringList findColumns; // joined for the find dialog
    QString findKey;         // "BankFound"
    QStringList findHints;
    QStringList sortItems;   // order 1.. of the table
    QString sortKey;         // "BankSort"

    QString filterButton = QStringLiteral("특정은행[F10]"), allButton = QStringLiteral("전체은행[F11]");
    int filterKey = Qt::Key_F10, allKey = Qt::Key_F11;
    QString saveButton = QStringLiteral("저장[F12]"), cancelButton = QStringLiteral("취소[Esc]");
};

const MoneyBookSpec &moneyBookSpec(MoneyBook book);

// What a save or delete changed, for the balance walk of the deposit book.
struct BookChange {
    bool inserted = false;
    bool deleted = false;
    QString oldDate, oldAccount; // before (empty for an insert)
    QString newDate, newAccount; // after (empty for a delete)
};

class MoneyBookLogic {
public:
    explicit MoneyBookLogic(const MoneyBookSpec &facts) : facts_(facts) {}

    // Saves the entry (column -> text as typed; amounts by the lenient integer, thousands
    // commas ignored). insert: a new row is appended first, else the current row is
    // rewritten. An amount its column cannot hold is refused before anything is written.
    // asRead: the row as the edit read it (lockBookRowForChange()).
    QString save(dq::xbase::Dataset &table, bool insert, const QHash<QString, QString> &values,
                 BookChange *change = nullptr, const dq::RowAsRead &asRead = {}) const;
    // Deletes the current row. Empty table: the "nothing to delete" message.
    QString remove(dq::xbase::Dataset &table, BookChange *change = nullptr) const;
    // "<DQB01> <DQB02>\r\r 확실히 삭제하겠습니까 ?" of the current row.
    QString deleteQuestion(dq::xbase::Dataset &table) const;
    static QString nothingToDeleteText();
    // A change of a row deleted since it was shown: refused with this text.
    static QString deletedRowText();

    // The rows of one account, bound values: DQB03 without trailing blanks equals name
    // without trailing blanks. listWidth: the bytes the account list keeps of a name when
    // fewer than the entries keep (the loan list: 12 of 18), 0 otherwise; a name that fills
    // it may have been cut, and then every entry whose DQB03 begins with it is the account's.
    static dq::xbase::Condition accountFilter(const QString &name, int listWidth = 0);
    // The message when the filter leaves no row.
    static QString noAccountRowsText(const QString &name);

    const MoneyBookSpec &facts() const { return facts_; }

private:
    const MoneyBookSpec &facts_;
};

// The record lock of a book's current row before its change; the error text (empty: locked).
// A row deleted since it was shown is refused (deletedRowText()) and left unlocked; so is one
// another PC saved with other values since the edit read it into asRead (dq::kRowChangedText;
// the row then held as stored). The running balance DQB13 is not compared: saves of earlier
// rows rewrite it.
QString lockBookRowForChange(dq::xbase::Dataset &table, const dq::RowAsRead &asRead = {});

// Writes fields from values into the current row (insert: a new row appended first); amounts
// by the lenient integer, refused before any write when their column cannot hold them. A
// current row deleted meanwhile is refused (deletedRowText()), nothing written; so is one
// saved anew on another PC after the edit read it into asRead (dq::kRowChangedText).
QString saveBookFields(dq::xbase::Dataset &table, const QList<BookField> &fields, bool insert,
                       const QHash<QString, QString> &values, const dq::RowAsRead &asRead = {});

// The deposit book's balances. walk: a handle on DQBANK.DBF of its own (any order or query;
// both are restored).
namespace BankBalance {
// "잔액계산[F7]": per bank the bank of the current row, else every row.
BalanceWalkResult recompute(dq::xbase::Dataset &walk, bool perBank, const QString &bank);
// After a save or delete: per bank the old and the new bank, else from the earlier of the
// old and new date on.
BalanceWalkResult afterChange(dq::xbase::Dataset &walk, bool perBank, const BookChange &change);
BalanceWalkOptions options();
} // namespace BankBalance
