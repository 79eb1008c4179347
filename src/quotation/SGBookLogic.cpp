/*
 * Keeps the older invoice book's two tables, companies (YQDOC fields) and their issued lines (LST
 * fields), and works out the amounts of a line. Both save methods run the same course: refuse bad
 * input, append a row or begin a change on the existing one, set the fields, then let
 * storeOrTakeBack keep or undo the row. A company and its lines are tied by the company code
 * padded to 10 characters, which the key helpers and deleteWithLines build alike. Failures come
 * back as a text in told, which may be null.
 */
#include "SGBookLogic.h"

#include "QuotationLogic.h"

#include "Condition.h"
#include "Dataset.h"
#include "foundation/RowChange.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QDate>

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;

namespace dq::quotation {

namespace {

bool sgBookRefused(QString *told, const QString &text)
{
    if (told)
        *told = text;
    return false;
}

bool sgBookFailed(Dataset &t, QString *told)
{
    return sgBookRefused(told, t.errorText());
}

} // namespace

// ---- Company list ------------------------------------------------------------------------

QString SGCompanyStore::padNumber(const QString &typed) { return xPadLeft(typed.trimmed(), 10); }

bool SGCompanyStore::bizNoValid(const QString &bizNo) { return xCheckBizNo(bizNo); }

QString SGCompanyStore::bizNoLabel(const QString &bizNo)
{
    return bizNoValid(bizNo) ? QStringLiteral("사업번호") : QStringLiteral("검증오류");
}

// Without a current row the result is a blank company. The number keeps its padding because it is
// the key that save() seeks and the lines are matched by; the short texts are trimmed for display,
// and the memo is left as stored.
SGCompany SGCompanyStore::load(Dataset &t)
{
    SGCompany c;
    if (t.recNo() == 0 || t.eof())
        return c;
    c.number = t.field(QStringLiteral("YQDOC01"));
    c.name = t.field(QStringLiteral("YQDOC03")).trimmed();
    c.representative = t.field(QStringLiteral("YQDOC04")).trimmed();
    c.address1 = t.field(QStringLiteral("YQDOC05")).trimmed();
    c.address2 = t.field(QStringLiteral("YQDOC06")).trimmed();
    c.type = t.field(QStringLiteral("YQDOC07")).trimmed();
    c.item = t.field(QStringLiteral("YQDOC09")).trimmed();
    c.bizNo = t.field(QStringLiteral("YQDOC12")).trimmed();
    c.memo = t.field(QStringLiteral("YQDOC88"));
    return c;
}

// New appends a row under the table lock, Edit changes row recno after beginRowChange has compared
// it with asRead. Every way out after the blank-number check passes through restore, so the
// caller's order is put back.
bool SGCompanyStore::save(Dataset &t, const SGCompany &c, SGCompanyMode mode, uint32_t recno, QString *told,
                          const dq::RowAsRead &asRead)
{
    if (xIsBlank(c.number))
        return sgBookRefused(told, kBlankNumber);
    const int order = t.order();
    const uint32_t before = t.recNo();
    // The order goes back first, then the row. Row 0 means there was no current row to return to.
    auto restore = [&](uint32_t row) {
        t.setOrder(order);
        if (row != 0)
            t.go(row);
    };
    if (mode == SGCompanyMode::New) {
        t.setOrder(QStringLiteral("YQDOC01"));
        // The lock is taken before the seek and held until the row is stored; otherwise two PCs
        // could both find the number free and both append it.
        if (!t.lockTable()) {
            restore(before);
            return sgBookFailed(t, told);
        }
        // A hit on a row marked deleted does not count as a duplicate.
        if (t.seek(c.number) && !t.isDeleted()) {
            t.unlockTable();
            restore(before);
            return sgBookRefused(told, kDuplicate);
        }
        if (!t.appendBlank()) {
            t.unlockTable();
            restore(before);
            return sgBookFailed(t, told);
        }
    } else if (recno == 0 || !t.go(recno)) {
        restore(before);
        return sgBookFailed(t, told);
    } else if (QString why; !dq::beginRowChange(t, {}, {}, &why, asRead)) {
        // When the change itself is refused, the table stays on the row in question; after other
        // failures it returns to the row the caller was on.
        restore(dq::rowChangeRefused(why) ? t.recNo() : before);
        return sgBookRefused(told, why);
    }
    // The chain stops at the first field that fails, and ok then tells storeOrTakeBack not to keep
    // the row.
    const bool ok = t.setField(QStringLiteral("YQDOC01"), c.number) && t.setField(QStringLiteral("YQDOC03"), c.name)
                    && t.setField(QStringLiteral("YQDOC04"), c.representative)
                    && t.setField(QStringLiteral("YQDOC05"), c.address1)
                    && t.setField(QStringLiteral("YQDOC06"), c.address2) && t.setField(QStringLiteral("YQDOC07"), c.type)
                    && t.setField(QStringLiteral("YQDOC09"), c.item) && t.setField(QStringLiteral("YQDOC12"), c.bizNo)
                    && t.setField(QStringLiteral("YQDOC88"), c.memo);
    // A row not stored whole is taken back: a new company the disk refused is not stored
    // later by the next move or save.
    QString why;
    const bool stored = dq::storeOrTakeBack(t, ok, &why);
    // A new row that was not stored leaves nothing to stand on, so the table goes back to the
    // earlier row; an edit stays on its row whether or not it was stored.
    const uint32_t row = stored || mode == SGCompanyMode::Edit ? t.recNo() : before;
    if (mode == SGCompanyMode::New)
        t.unlockTable();
    restore(row);
    if (!stored)
        return sgBookRefused(told, why);
    return true;
}

// Returns the number of lines deleted, or -1 with the reason in told. The company row goes first
// and is committed by itself, so -1 can also mean that the company, and perhaps some lines, are
// already deleted.
int SGCompanyStore::deleteWithLines(Dataset &t, const QString &dataFolder, QString *told)
{
    // Read before the delete, since the lines are looked up by it afterwards.
    const QString code = t.field(QStringLiteral("YQDOC01"));
    if (!t.lockRecord() || !t.deleteRecord() || !t.unlockRecord() || !t.commit()) {
        t.unlockRecord();
        sgBookFailed(t, told);
        return -1;
    }
    Dataset lines;
    if (!OpenTableYQDOCLST(dataFolder, lines, true, false)) {
        sgBookRefused(told, xOpenTableMessage(lines));
        return -1;
    }
    lines.setOrder(QStringLiteral("LST01"));
    int deleted = 0;
    // The whole 10-byte code, so "1" never takes the lines of "10" (or of " 1" stored apart).
    const QString key = xPadRight(code, 10);
    // Seeks the key afresh on each pass instead of stepping on from the row just deleted. The
    // field is compared as well, so a row of another code is not deleted.
    while (lines.seek(key) && !lines.eof() && lines.field(QStringLiteral("LST01")) == key) {
        if (!lines.lockRecord() || !lines.deleteRecord() || !lines.unlockRecord() || !lines.commit()) {
            lines.unlockRecord();
            sgBookFailed(lines, told);
            return -1;
        }
        ++deleted;
    }
    lines.close();
    return deleted;
}

// ---- Issued lines ---------------------------------------------------------------------------

SGAmounts sgAmountRules(const QString &priceText, const QString &quantityText, const QString &supplyText,
                        const QString &rateText, bool vatIncluded)
{
    // Each limit that is broken adds a message and replaces the value, and the calculation goes
    // on, so the caller gets a full set of amounts in every case.
    SGAmounts a;
    bool ok = true;
    qint64 price = xDigitsOnly(priceText, true).toLongLong(&ok);
    // A price that does not parse, for instance one too long for 64 bits, is pushed over the limit
    // to take the same branch as a price that is too high.
    if (!ok)
        price = kPriceLimit + 1;
    if (price > kPriceLimit) {
        a.messages << QStringLiteral("단가의 최대범위(21억)를 넘어섰습니다.");
        price = 0;
    }
    qint64 quantity = xStrToInt64(quantityText, &ok);
    if (!ok || quantity > kQuantityLimit) {
        a.messages << QStringLiteral("수량의 최대범위(9,999,999)를 넘어섰습니다.");
        quantity = 0;
    }
    qint64 product = quantity * price; // both within their limits: no overflow
    if (product > kPriceLimit) {
        a.messages << QStringLiteral("공급가액의 최대범위(21억)를 넘어섰습니다.");
        // The fallback is 1, not 0: a product of 0 would bring in the typed supply below, whereas
        // this makes the supply 1.
        price = quantity = product = 1;
    }
    // A product of 0 keeps the supply as typed, which allows a lump sum: no price or quantity,
    // supply 50000 and a separate rate of 10 give a VAT of 5000.
    qint64 supply = product != 0 ? product : xStrToInt64(supplyText);
    const qint64 rate = xStrToInt64(rateText);
    // The rate counts only for separate VAT. Supply 1005 at 10 gives 10050 / 100 = 100.5, which
    // rounds to the even 100; supply 1015 gives 101.5 and so 102.
    const qint64 vat = vatIncluded ? xVatOf(supply) : roundHalfEven(supply * rate, 100);
    a.price = QString::number(price);
    a.quantity = QString::number(quantity);
    a.supply = QString::number(supply);
    a.vat = QString::number(vat);
    // message holds only the latest text; with both price and quantity too large it is the one
    // about the quantity, while messages has both.
    a.message = a.messages.isEmpty() ? QString() : a.messages.last();
    return a;
}

// Month and day are padded to two digits, so July is "07".
SGLine SGLineStore::blankLine()
{
    SGLine l;
    const QDate today = QDate::currentDate();
    l.year = QString::number(today.year());
    l.month = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    l.day = QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0'));
    return l;
}

SGLine SGLineStore::load(Dataset &t)
{
    SGLine l;
    if (t.recNo() == 0 || t.eof())
        return l;
    l.document = t.field(QStringLiteral("LST02")).trimmed();
    l.year = t.field(QStringLiteral("LST10"));
    l.month = t.field(QStringLiteral("LST11"));
    l.day = t.field(QStringLiteral("LST12"));
    l.item = t.field(QStringLiteral("LST13")).trimmed();
    l.standard = t.field(QStringLiteral("LST14")).trimmed();
    l.price = qint64(t.fieldNumber(QStringLiteral("LST15")));
    l.quantity = qint64(t.fieldNumber(QStringLiteral("LST16")));
    l.supply = qint64(t.fieldNumber(QStringLiteral("LST17")));
    l.rate = qint64(t.fieldNumber(QStringLiteral("LST18")));
    l.vat = qint64(t.fieldNumber(QStringLiteral("LST19")));
    l.vatIncluded = t.field(QStringLiteral("LST20")).trimmed() == QStringLiteral("Y");
    return l;
}

// Returns the first refusal found, or an empty text when the line can be stored.
QString SGLineStore::check(const SGLine &l)
{
    if (xIsBlank(l.document))
        return QStringLiteral("문서번호를 입력하십시오.\r문서번호가 공백이면 저장할 수 없습니다.");
    const QDate date(l.year.trimmed().toInt(), l.month.trimmed().toInt(), l.day.trimmed().toInt());
    // A part that is not a number turns into 0 and makes the date invalid. The length test is
    // needed because a year typed as "24" would pass as the valid year 24.
    if (!date.isValid() || l.year.trimmed().size() != 4)
        return QStringLiteral("거래일자가 올바르지 않습니다.\r년, 월, 일을 확인한 후 다시 저장하십시오.");
    struct Check {
        qint64 value;
        int width;
        const char16_t *label;
    };
    // The width counts the sign too: 11 characters hold 99999999999 but not -99999999999.
    const Check checks[] = {{l.price, 11, u"단가"}, {l.quantity, 11, u"수량"}, {l.supply, 11, u"공급가액"},
                            {l.rate, 4, u"부가세율"}, {l.vat, 11, u"부가세액"}};
    for (const Check &c : checks)
        if (!fitsWidth(c.value, c.width))
            return QString::fromUtf16(c.label) + QStringLiteral("이(가) 너무 큽니다.\r")
                   + QString::number(c.width) + QStringLiteral("자리까지 저장할 수 있습니다.");
    return {};
}

// check() runs before anything touches the table, so a refused line leaves no blank row behind. An
// edit works on the current row, so the caller must already stand on it.
bool SGLineStore::save(Dataset &t, const QString &company, const SGLine &l, bool isNew, QString *told,
                       const dq::RowAsRead &asRead)
{
    const QString refusal = check(l);
    if (!refusal.isEmpty())
        return sgBookRefused(told, refusal);
    if (isNew ? !t.appendBlank() : t.recNo() == 0)
        return sgBookFailed(t, told);
    if (QString why; !isNew && !dq::beginRowChange(t, {}, {}, &why, asRead))
        return sgBookRefused(told, why);
    // The document is stored in upper case, and documentKey() does the same to its key; change
    // both together or lines are no longer found.
    const bool ok = t.setField(QStringLiteral("LST01"), company)
                    && t.setField(QStringLiteral("LST02"), l.document.toUpper())
                    && t.setField(QStringLiteral("LST10"), l.year) && t.setField(QStringLiteral("LST11"), l.month)
                    && t.setField(QStringLiteral("LST12"), l.day) && t.setField(QStringLiteral("LST13"), l.item)
                    && t.setField(QStringLiteral("LST14"), l.standard)
                    && t.setFieldNumber(QStringLiteral("LST15"), double(l.price))
                    && t.setFieldNumber(QStringLiteral("LST16"), double(l.quantity))
                    && t.setFieldNumber(QStringLiteral("LST17"), double(l.supply))
                    && t.setFieldNumber(QStringLiteral("LST18"), double(l.rate))
                    && t.setFieldNumber(QStringLiteral("LST19"), double(l.vat))
                    && t.setField(QStringLiteral("LST20"), l.vatIncluded ? QStringLiteral("Y") : QString());
    QString why;
    if (!dq::storeOrTakeBack(t, ok, &why))
        return sgBookRefused(told, why);
    return true;
}

// Switches to the document order to read its last row, then puts the caller's order and row back.
// Empty when the table has no row.
QString SGLineStore::lastDocument(Dataset &t)
{
    const int order = t.order();
    const uint32_t recno = t.recNo();
    t.setOrder(QStringLiteral("LST02"));
    QString last;
    if (t.last() && t.recNo() != 0 && !t.eof())
        last = t.field(QStringLiteral("LST02")).trimmed();
    t.setOrder(order);
    if (recno != 0)
        t.go(recno);
    return last;
}

QString SGLineStore::companyKey(const QString &company) { return xPadRight(company, 10); }

// Company and document make one key of two 10-character parts: "1" and " ab-3 " give "1", nine
// blanks, "AB-3" and six blanks.
QString SGLineStore::documentKey(const QString &company, const QString &document)
{
    return xPadRight(company, 10) + xPadRight(document.trimmed().toUpper(), 10);
}

// One key serves as both ends of the scope, so only its own rows remain. The order is set first
// because the scope is measured against it, and first() then moves onto a row inside.
void SGLineStore::narrow(Dataset &lines, const QString &key)
{
    lines.setOrder(QStringLiteral("LST01"));
    lines.setScope(key, key);
    lines.first();
}

} // namespace dq::quotation
