/*
 * Describes the deposit, loan and card books as data and carries out the saving, deleting and
 * filtering that they share. A window takes its facts from moneyBookSpec(), and the same field
 * list that lays out its entry panel then tells saveBookFields() which columns to write. save()
 * and remove() record the row's old and new date and account in a BookChange. For the deposit
 * book, BankBalance::afterChange() turns that record into the smallest balance walk it can, so it
 * has to run after the save or delete has succeeded. Errors travel upward as text, and an empty
 * string means success.
 */
#include "MoneyBookLogic.h"

#include "foundation/RowChange.h"

#include "Cp949.h"
#include "Condition.h"
#include "Dataset.h"
#include "xModule.h"

#include <QHash>
#include <QtCore/qnamespace.h>

#include <cmath>

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;
using P = BookField::Picker;

namespace {

// Handed to the balance walk as its restartSummary by options(), so both recompute() and
// afterChange() run with it.
const QString kRestart = QStringLiteral("잔액실사");

// These helpers fill BookField by position: label, column, mask, maxLength, picker, amount,
// trimmed. Reordering the members of the struct would silently shift values here, since several
// neighbours share a type.
BookField text(const QString &label, const QString &column, int length, bool trimmed = false, P picker = P::None)
{
    return {label, column, QString(), length, picker, false, trimmed};
}
BookField date(const QString &label, const QString &column)
{
    // The length of 10 counts the two dots of the mask, as in 2024.03.05.
    return {label, column, QStringLiteral("9999.99.99"), 10, P::Calendar, false, false};
}
// The length is taken from the mask, commas included: "999,999,999" gives 11 characters for 9
// digits. The amount flag set here is what sends the column through the integer check in
// saveBookFields().
BookField amount(const QString &label, const QString &column, const QString &mask = QStringLiteral("999,999,999"))
{
    return {label, column, mask, int(mask.size()), P::None, true, false};
}
BookField yearMonth() { return {QStringLiteral(" 해당년월"), "DQB02", QStringLiteral("9999.99"), 7, P::None, false, false}; }
// Has neither label, mask nor length limit, but it still belongs in the panel list, because
// saveBookFields() writes only the columns listed there.
BookField memo(const QString &column) { return {QString(), column, QString(), 0, P::None, false, false}; }

MoneyBookSpec bankSpec()
{
    MoneyBookSpec s;
    s.book = MoneyBook::Bank;
    s.instance = "FormBankMain";
    s.caption = QStringLiteral(" 예금관리");
    s.windowKey = "BankMain";
    s.tableFile = "DQBANK.DBF";
    s.opener = "OpenTableDQBANK";
    s.keepsOrder = true;
    // DQB13, the balance shown in the list below, is left out of the panel on purpose: saving an
    // entry writes panel columns only, and the balance comes from the walk in BankBalance.
    s.panel = {date(QStringLiteral("*적요일자"), "DQB01"),
               text(QStringLiteral("*적    요"), "DQB02", 12, false, P::Summary),
               text(QStringLiteral("*거래은행"), "DQB03", 20, true, P::Account),
               amount(QStringLiteral(" 입 금 액"), "DQB11"),
               amount(QStringLiteral("출 금 액"), "DQB12"),
               text(QStringLiteral("비    고"), "DQB04", 26, true),
               text(QStringLiteral("기타사항"), "DQB05", 26, true),
               memo("DQB09")};
    s.list = {{"DQB01", QStringLiteral("적요일자")}, {"DQB02", QStringLiteral("적요")}, {"DQB03", QStringLiteral("거래은행")},
              {"DQB12", QStringLiteral("출금액")},   {"DQB11", QStringLiteral("입금액")}, {"DQB13", QStringLiteral("잔액")},
              {"DQB04", QStringLiteral("비 고")},    {"DQB05", QStringLiteral("기타사항")}};
    // Counts from 0 in the list above, so 5 is DQB13. Inserting or moving a list column means
    // adjusting this number too.
    s.balanceListColumn = 5;
    s.accountTable = "DQG.DBF";
    s.accountOpener = "OpenTableDQG";
    s.accountColumn = "DQG01";
    s.accountListCaption = QStringLiteral(" 은행자료");
    s.accountListKey = "BankData";
    s.accountPickerCaption = QStringLiteral(" 은행찾기");
    s.accountPickerKey = "BankSeek";
    s.accountPanel = {text(QStringLiteral("은 행 명"), "DQG01", 20, true), text(QStringLiteral("통 장 명"), "DQG02", 20, true),
                      date(QStringLiteral("*개설일자"), "DQG05"),          text(QStringLiteral(" 계좌번호"), "DQG03", 20, true),
                      text(QStringLiteral("개 설 점"), "DQG04", 20, true), text(QStringLiteral("전화번호"), "DQG06", 20),
                      text(QStringLiteral("기타사항"), "DQG07", 20, true)};
    s.accountList = {{"DQG01", QStringLiteral("은행명")},   {"DQG02", QStringLiteral("통장명")},
                     {"DQG03", QStringLiteral("계좌번호")}, {"DQG04", QStringLiteral("개설점")},
                     {"DQG05", QStringLiteral("개설일자")}, {"DQG06", QStringLiteral("전화번호")},
                     {"DQG07", QStringLiteral("기타사항")}};
    // A copy by value, so it must come after accountList is filled; later changes to one do not
    // reach the other.
    s.pickerList = s.accountList;
    s.accountButton = QStringLiteral("은행자료");
    s.findColumns = {"DQB01", "DQB02", "DQB03"};
    s.findKey = "BankFound";
    s.findHints = {QStringLiteral("찾을 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다."),
                   QStringLiteral("적요일자,적요,거래은행중 한가지로 검색할 수 있습니다.")};
    s.sortItems = {QStringLiteral("1.적요일자순"), QStringLiteral("2.적요순"), QStringLiteral("3.거래은행순")};
    s.sortKey = "BankSort";
    return s;
}

MoneyBookSpec lentSpec()
{
    MoneyBookSpec s;
    s.book = MoneyBook::Lent;
    s.instance = "FormLentMain";
    s.caption = QStringLiteral(" 대출관리");
    s.windowKey = "LentMain";
    s.defaultTop = 170;
    s.defaultLeft = 170;
    s.tableFile = "DQLENT.DBF";
    s.opener = "OpenTableDQLENT";
    s.panel = {date(QStringLiteral("*적요일자"), "DQB01"),
               yearMonth(),
               text(QStringLiteral("*대출은행"), "DQB03", 18, false, P::Account),
               amount(QStringLiteral(" 상환금액"), "DQB11"),
               amount(QStringLiteral(" 미상환액"), "DQB12"),
               memo("DQB09")};
    s.list = {{"DQB01", QStringLiteral("적요일자")}, {"DQB02", QStringLiteral("해당년월")},
              {"DQB03", QStringLiteral("거래은행")}, {"DQB11", QStringLiteral("상환액")},
              {"DQB12", QStringLiteral("미상환액")}};
    s.balanceListColumn = 2;
    s.accountTable = "DQL.DBF";
    s.accountOpener = "OpenTableDQL";
    s.accountColumn = "DQL01";
    s.accountNameCut = 12; // DQL01 keeps 12 bytes of a loan name, DQB03 of the entries 18
    s.accountListCaption = QStringLiteral(" 대출자료");
    s.accountListKey = "LentData";
    s.accountPickerCaption = QStringLiteral(" 대출찾기");
    s.accountPickerKey = "LentSeek";
    // The rate DQL04 is a text field of 4 characters, not an amount, so a value such as 4.5 is
    // stored as typed and never passes through the integer conversion.
    s.accountPanel = {text(QStringLiteral(" 대출구분"), "DQL01", 12), text(QStringLiteral(" 대출이율"), "DQL04", 4),
                      date(QStringLiteral("*만기일자"), "DQL03"), date(QStringLiteral("*대출일자"), "DQL02"),
                      amount(QStringLiteral(" 대 출 액"), "DQL05", QStringLiteral("9,999,999,999")),
                      amount(QStringLiteral(" 월이자액"), "DQL06", QStringLiteral("99,999,999"))};
    s.accountList = {{"DQL01", QStringLiteral("대출구분")}, {"DQL02", QStringLiteral("대출일자")},
                     {"DQL03", QStringLiteral("만기일자")}, {"DQL04", QStringLiteral("이율")},
                     {"DQL05", QStringLiteral("대출액")},   {"DQL06", QStringLiteral("월이자액")}};
    s.pickerList = s.accountList;
    // Only the picker's copy gets the new caption; accountList keeps its own for the same DQL01
    // column.
    s.pickerList[0].caption = QStringLiteral("적요");
    s.accountButton = QStringLiteral("은행자료");
    s.findColumns = {"DQB01", "DQB03"};
    s.findKey = "LentFound";
    s.findHints = {QStringLiteral("찾을 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다"),
                   QStringLiteral("적요일자,거래은행중 한가지로 검색할 수 있습니다")};
    s.sortItems = {QStringLiteral("적요일자순"), QStringLiteral("거래은행순")};
    s.sortKey = "LentSort";
    return s;
}

MoneyBookSpec cardSpec()
{
    MoneyBookSpec s;
    s.book = MoneyBook::Card;
    s.instance = "FormCardMain";
    s.caption = QStringLiteral(" 카드관리");
    s.windowKey = "CardMain";
    s.tableFile = "DQCARD.DBF";
    s.opener = "OpenTableDQCARD";
    s.keepsOrder = true;
    // Here DQB13 is an amount the user enters, while in the deposit book the column of that name
    // holds the running balance.
    s.panel = {date(QStringLiteral("*적요일자"), "DQB01"),
               yearMonth(),
               text(QStringLiteral("*거래카드"), "DQB03", 14, true, P::Account),
               amount(QStringLiteral(" 일 시 불"), "DQB11"),
               amount(QStringLiteral(" 할부금액"), "DQB12"),
               amount(QStringLiteral(" 서 비 스"), "DQB13"),
               amount(QStringLiteral(" 납입총액"), "DQB14"),
               text(QStringLiteral(" 비    고"), "DQB04", 26, true),
               text(QStringLiteral(" 기타사항"), "DQB05", 26, true),
               memo("DQB09")};
    s.list = {{"DQB01", QStringLiteral("적요일자")}, {"DQB02", QStringLiteral("해당년월")},
              {"DQB03", QStringLiteral("거래카드")}, {"DQB11", QStringLiteral("일시불")},
              {"DQB12", QStringLiteral("할부금")},   {"DQB13", QStringLiteral("서비스")},
              {"DQB14", QStringLiteral("납입총액")}, {"DQB04", QStringLiteral("비   고")},
              {"DQB05", QStringLiteral("기타사항")}};
    s.balanceListColumn = 6;
    s.accountTable = "DQD.DBF";
    s.accountOpener = "OpenTableDQD";
    s.accountColumn = "DQD01";
    s.accountListCaption = QStringLiteral(" 카드자료");
    s.accountListKey = "CardData";
    s.accountPickerCaption = QStringLiteral(" 카드찾기");
    s.accountPickerKey = "CardSeek";
    s.accountPanel = {text(QStringLiteral("카 드 명"), "DQD01", 14, true), text(QStringLiteral(" 수 수 료"), "DQD04", 20),
                      text(QStringLiteral("개 설 점"), "DQD03", 20, true), text(QStringLiteral(" 카드번호"), "DQD02", 20, true),
                      text(QStringLiteral("전화번호"), "DQD05", 20),        date(QStringLiteral("*개설일자"), "DQD06"),
                      date(QStringLiteral("*유효일자"), "DQD07")};
    s.accountList = {{"DQD01", QStringLiteral("카드명")},   {"DQD02", QStringLiteral("카드번호")},
                     {"DQD03", QStringLiteral("개설점")},   {"DQD05", QStringLiteral("전화번호")},
                     {"DQD06", QStringLiteral("개설일자")}, {"DQD07", QStringLiteral("유효일자")},
                     {"DQD04", QStringLiteral("수수료")}};
    s.pickerList = {{"DQD01", QStringLiteral("카드명")}, {"DQD02", QStringLiteral("카드번호")},
                    {"DQD03", QStringLiteral("개설점")}};
    s.accountButton = QStringLiteral("카드자료");
    s.findColumns = {"DQB01", "DQB03"};
    s.findKey = "CardFound";
    s.findHints = {QStringLiteral("찾을 자료를 입력하고 [Enter]를 누르면 검색 시작합니다"),
                   QStringLiteral("적요일자,거래카드중 한가지로 검색할 수 있습니다")};
    s.sortItems = {QStringLiteral("1.적요일자순"), QStringLiteral("2.거래카드순")};
    s.sortKey = "CardSort";
    // Replaces the default texts and keys of MoneyBookSpec. The key named in the caption and the
    // key code are separate members, so both have to be changed together.
    s.filterButton = QStringLiteral("특정 카드 자료만[F11]");
    s.allButton = QStringLiteral("전체 카드 자료를[F12]");
    s.filterKey = Qt::Key_F11;
    s.allKey = Qt::Key_F12;
    return s;
}

} // namespace

// All three specs are built once, on the first call, and live until the program ends.
// MoneyBookLogic keeps only a reference to its spec, which is valid for that long when it comes
// from here. A value other than Lent or Card gives the deposit book.
const MoneyBookSpec &moneyBookSpec(MoneyBook book)
{
    static const MoneyBookSpec bank = bankSpec(), lent = lentSpec(), card = cardSpec();
    switch (book) {
    case MoneyBook::Lent: return lent;
    case MoneyBook::Card: return card;
    default: return bank;
    }
}

// Also returned by saveBookFields() when a row is to be rewritten but there is no current one.
QString MoneyBookLogic::nothingToDeleteText()
{
    return QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
}

QString MoneyBookLogic::deleteQuestion(Dataset &table) const
{
    return table.field("DQB01") + " " + table.field("DQB02") + QStringLiteral("\r\r 확실히 삭제하겠습니까 ?");
}

// Works in a fixed order: check the amounts, make sure there is a row, append or lock it, set the
// fields, store. The field list is a parameter, so any table described by BookFields can be saved
// this way. A column missing from values reads as an empty string and is written as such, so
// callers must supply every column in fields.
QString saveBookFields(Dataset &table, const QList<BookField> &fields, bool insert, const QHash<QString, QString> &values,
                       const dq::RowAsRead &asRead)
{
    // Amounts first: a value its column cannot hold stops the save before any write.
    QHash<QString, qint64> amounts;
    for (const BookField &f : fields) {
        if (!f.amount)
            continue;
        const qint64 v = xStrToInt64(values.value(f.column));
        // The limit is the column's real width in the table, not the length of the input mask.
        // With a width of 9, for example, a ten-digit number is refused and the message names 9 as
        // the limit.
        const int idx = table.fieldIndex(f.column);
        const int width = idx >= 0 ? int(table.layout().fields.at(idx).width) : 0;
        if (!balanceFits(v, width))
            return QStringLiteral("%1 %2 은(는) 저장할 수 있는 자릿수(%3자리)를 넘습니다.\r확인 후 다시 입력바랍니다.")
                .arg(f.label.trimmed(), values.value(f.column).trimmed())
                .arg(width);
        amounts.insert(f.column, v);
    }
    if (!insert && (table.eof() || table.recNo() == 0))
        return MoneyBookLogic::nothingToDeleteText();
    if (insert && !table.appendBlank())
        return table.errorText();
    // Taken after the append, so for an insert it is the number of the new row. The go() at the
    // end uses it to leave the table on the saved row, where save() reads the stored values.
    const uint32_t recno = table.recNo();
    // Only an existing row is compared with asRead; a row just appended has no earlier state that
    // someone else could have changed.
    if (!insert)
        if (const QString e = lockBookRowForChange(table, asRead); !e.isEmpty())
            return e;
    for (const BookField &f : fields) {
        // The conversion to double is exact for whole numbers up to 2^53, which covers any amount
        // of 15 digits.
        bool ok = f.amount ? table.setFieldNumber(f.column, double(amounts.value(f.column)))
                           : table.setField(f.column, values.value(f.column));
        if (!ok) {
            // The error text is fetched before the cleanup calls, which could otherwise replace
            // it.
            const QString e = table.errorText();
            table.cancelChanges();
            table.unlockRecord();
            return e;
        }
    }
    if (QString why; !dq::storeRow(table, &why))
        return why;
    table.go(recno);
    return {};
}

// Wraps saveBookFields() with the before and after values that the balance walk needs. On an error
// *change is left untouched, so the caller must not start a walk from it.
QString MoneyBookLogic::save(Dataset &table, bool insert, const QHash<QString, QString> &values, BookChange *change,
                             const dq::RowAsRead &asRead) const
{
    BookChange c;
    c.inserted = insert;
    // The old date and account must be read now, because the save overwrites them in the same row.
    // An insert leaves them empty; the current row at that moment is unrelated to the new one.
    if (!insert && table.recNo() > 0 && !table.eof()) {
        c.oldDate = table.field("DQB01");
        c.oldAccount = table.field("DQB03");
    }
    const QString error = saveBookFields(table, facts_.panel, insert, values, asRead);
    if (!error.isEmpty())
        return error;
    // Read back from the table rather than from values, so the change describes what the columns
    // really hold, for instance after a text was cut to its width.
    c.newDate = table.field("DQB01");
    c.newAccount = table.field("DQB03");
    if (change)
        *change = c;
    return {};
}

QString MoneyBookLogic::remove(Dataset &table, BookChange *change) const
{
    // Covers both a table with no current record and an empty one, which is at its end and its
    // beginning at once.
    if (table.recNo() == 0 || (table.eof() && table.bof()))
        return nothingToDeleteText();
    BookChange c;
    c.deleted = true;
    c.oldDate = table.field("DQB01");
    c.oldAccount = table.field("DQB03");
    if (!table.lockRecord() || !table.deleteRecord() || !table.unlockRecord() || !table.commit())
        return table.errorText();
    // The row just deleted may have been the last one. If the table then stands past its end, the
    // last row becomes current, so that a list still has a row to show.
    table.skip(0);
    if (table.eof())
        table.last();
    if (change)
        *change = c;
    return {};
}

Condition MoneyBookLogic::accountFilter(const QString &name, int listWidth)
{
    // The list keeps only the first listWidth bytes of a longer name typed into the entries
    // (cut before a character that would not fit, so one byte less at worst): a name that
    // long may stand for every entry name beginning with it.
    QString n = name;
    // Only trailing blanks are dropped; leading ones stay part of the name.
    while (n.endsWith(u' '))
        n.chop(1);
    // Lengths are CP949 bytes, not characters, and a Hangul syllable takes two. With a listWidth
    // of 12, a name of one Latin letter and six syllables needs 13 bytes and is cut to 11, so 11
    // bytes already calls for the prefix match. A name of 10 bytes cannot have been cut and is
    // compared whole.
    if (listWidth > 0 && dq::cp949::byteLength(n) >= listWidth - 1)
        return Field("DQB03").startsWith(n);
    return Field("DQB03").equals(n);
}

// On success the row stays locked, and the caller has to store or unlock it. saveBookFields() does
// so through storeRow(), or by cancelling and unlocking when a field cannot be set.
QString lockBookRowForChange(Dataset &table, const dq::RowAsRead &asRead)
{
    // The lock reads the row afresh: one deleted meanwhile (here or on another PC) is not
    // written into, where the change would be lost without a word; nor is one another PC
    // saved anew, whose save would be.
    switch (dq::lockLiveRow(table)) {
    case dq::RowState::Live:
        if (asRead.changedIn(table, {QStringLiteral("DQB13")})) {
            table.cancelChanges();
            table.unlockRecord();
            return dq::kRowChangedText;
        }
        return {};
    case dq::RowState::Gone:
        return MoneyBookLogic::deletedRowText();
    case dq::RowState::Failed:
        break;
    }
    return table.errorText();
}

QString MoneyBookLogic::deletedRowText()
{
    return QStringLiteral("저장할 자료를 찾을 수 없습니다.\r\r다른 곳에서 삭제된 자료입니다. 목록을 다시 읽습니다.");
}

QString MoneyBookLogic::noAccountRowsText(const QString &name)
{
    return QStringLiteral("'%1'(으)로 입력된 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.").arg(name.trimmed());
}

namespace BankBalance {

// The common starting point of all walks here. Without a group or a fromDate it describes a walk
// over the whole book.
BalanceWalkOptions options()
{
    BalanceWalkOptions o;
    o.restartSummary = kRestart;
    return o;
}

BalanceWalkResult recompute(Dataset &walk, bool perBank, const QString &bank)
{
    BalanceWalkOptions o = options();
    if (perBank) {
        o.groupColumn = "DQB03";
        o.group = bank;
    }
    return walkBalances(walk, o);
}

// With perBank, an insert walks the new bank, a delete the old one, and an edit both, or just one
// if the bank stayed the same. These walks set no start date. Otherwise there is one walk over all
// banks, starting at the earlier date.
BalanceWalkResult afterChange(Dataset &walk, bool perBank, const BookChange &change)
{
    BalanceWalkOptions o = options();
    if (perBank) {
        o.groupColumn = "DQB03";
        BalanceWalkResult total;
        QStringList banks;
        if (!change.inserted)
            banks << change.oldAccount.trimmed();
        // Names are compared without surrounding blanks, so an edit that keeps the bank does not
        // walk it twice.
        if (!change.deleted && !banks.contains(change.newAccount.trimmed()))
            banks << change.newAccount.trimmed();
        for (const QString &b : banks) {
            o.group = b;
            const BalanceWalkResult r = walkBalances(walk, o);
            total.rows += r.rows;
            total.written += r.written;
            // Stops at the first bank that fails. The counts include what was done up to then, and
            // balances already written for an earlier bank are not rolled back here.
            if (!r.ok)
                return {false, r.error, total.rows, total.written};
        }
        return total;
    }
    // Moving an entry from 2024.03.05 to 2024.03.02 makes balances stale from 03.02 on, so the
    // earlier date wins. Comparing strings works because year, month and day have fixed widths in
    // that order. A delete has no new date and uses the old one; an insert has no old date and
    // uses the new one.
    QString from = change.newDate;
    if (!change.oldDate.isEmpty() && (from.isEmpty() || change.oldDate < from))
        from = change.oldDate;
    // A date made of blanks sorts before any digits and so wins the comparison above. It is passed
    // on as an empty fromDate, which gives the same full walk as recompute().
    o.fromDate = from.trimmed().isEmpty() ? QString() : from;
    return walkBalances(walk, o);
}

} // namespace BankBalance
