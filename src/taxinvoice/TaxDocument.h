#pragma once
// One tax document as the entry window holds it: the header's columns and up to 20 item lines,
// with the amount rules (line amount, line tax, totals, balance), the next number and the
// save that writes DQTAX.DBF and DQTAXB.DBF. Plain code: the entry window only wires it.

#include "TSGSet.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

namespace dq::xbase {
class Dataset;
}

// One item row of the entry window. A row whose item trims to empty does not exist.
struct TaxLine {
    QString date;   // DQTAXB03 "YYYY.MM.DD"
    QString item;   // DQTAXB04
    QString standard;   // DQTAXB05
    qint64 price = 0;    // DQTAXB06
    qint64 quantity = 1; // DQTAXB07
    QString unit;   // DQTAXB11 (cut to 6 on saving)
    qint64 amount = 0;   // DQTAXB08
    bool included = false; // DQTAXB09 "Y": price and amount include the tax
    qint64 vat = 0;      // DQTAXB10
    bool isBlank() const { return item.trimmed().isEmpty(); }
    bool operator==(const TaxLine &) const = default;
};

struct TaxDocument {
    // Text columns of the header by name ("DQTAX01", "DQTAX02", "DQTAX04" ...).
    QHash<QString, QString> text;
    // DQTAX13 .. DQTAX18.
    qint64 supply = 0, vat = 0, total = 0, previous = 0, paid = 0, balance = 0;
    std::array<TaxLine, 20> lines;

    QString number() const { return text.value(QStringLiteral("DQTAX01")); }
    // The same header values and lines (every member, so a column added later is compared too).
    bool operator==(const TaxDocument &) const = default;
};

namespace TaxAmounts {
constexpr qint64 kMaxPrice = 2140000000;   // unit price and line amount
constexpr qint64 kMaxQuantity = 9999999;
constexpr qint64 kInt32Max = 2147483647;
constexpr qint64 kInt32Min = -2147483647 - 1;

inline const QString kPriceTooBig = QStringLiteral("단가의 최대범위(21억)를 넘어섰습니다.");
inline const QString kQuantityTooBig = QStringLiteral("수량의 최대범위(9,999,999)를 넘어섰습니다.");
inline const QString kAmountTooBig = QStringLiteral("공급가액의 최대범위(21억)를 넘어섰습니다.");

// Half to the even neighbour: num / den rounded (den > 0).
qint64 roundHalfEven(qint64 num, qint64 den);
// The line's amount from price x quantity in 64 bits; above the limit *message is set and
// the amount is 1.
qint64 lineAmount(qint64 price, qint64 quantity, QString *message = nullptr);
// The line's tax: 0 when SGS_BUGAOK is not "Y"; a tax-included amount A gives A - round(A /
// 11 x 10 + 0.5) (always ten percent); otherwise round(A x P / 100) with P = SGS_BUGAPER.
qint64 lineVat(qint64 amount, bool included, const TSGSet &settings);
// Supply (tax-included rows count amount - tax), tax and total over the lines.
void sumLines(TaxDocument &doc);
// The balance rule: while the previous receivable is above zero, balance = total + previous -
// paid; otherwise it stays.
void applyBalance(TaxDocument &doc);
// The document as a save stores it: rows without an item dropped, supply, tax and total the
// sums of the rows left, the balance by its rule.
TaxDocument followingLines(const TaxDocument &typed);
// Whether the six header amounts of a and b are the same.
bool sameAmounts(const TaxDocument &a, const TaxDocument &b);
inline const QString kTotalsFollowLines =
    QStringLiteral("공급가, 부가세, 합계는 품목이 있는 줄의 금액을 합하여 저장됩니다.\r"
                   "(이전미수가 있으면 결제잔액은 합계 + 이전미수 - 입금금액입니다.)\r\r"
                   "저장될 금액으로 바꾸어 표시하였습니다.\r확인 후 다시 저장하십시오.");
// The first header amount outside the 32-bit range, as its caption ("공급가" ...); empty when
// all fit.
QString overflowingAmount(const TaxDocument &doc);
} // namespace TaxAmounts

namespace TaxSave {
enum class Mode { New, Edit };
// Failed: nothing of the document was stored. LinesFailed: the header is stored under the
// document's number (header's current row) and a line was not: the next try is an edit of
// the document under that number.
enum class Result { Saved, BlankNumber, NumberTaken, TooLarge, Failed, LinesFailed };

inline const QString kBlankNumberText = QStringLiteral("문서번호가\r공백이면 안됩니다.!");
inline const QString kTakenAskText =
    QStringLiteral("문서번호는\r중복되어서는 안됩니다.!\r\r새로운 문서번호를 자동으로 부여한 후\r저장하겠습니까 ?");
inline const QString kTakenText = QStringLiteral("문서번호는\r중복되어서는 안됩니다.!");

// The number after the greatest stored one (tag DQTAX01): "1000-00000" stands in for an
// empty table, so the first is "1000-00001". The table's order and row are kept.
QString nextNumber(dq::xbase::Dataset &header);
// Whether a live row other than exceptRecNo holds number (padded).
bool numberTaken(dq::xbase::Dataset &header, const QString &number, uint32_t exceptRecNo = 0);
// The document's lines as stored for number (line characters 1..K, deleted ones skipped),
// from row 1 on.
std::array<TaxLine, 20> loadLines(dq::xbase::Dataset &lines, const QString &number);
// Reads the current header row into doc (text columns as stored, amounts).
void loadHeader(dq::xbase::Dataset &header, TaxDocument &doc);

// Writes the document. New: the number check and the append happen under the table lock,
// so two PCs never store one number twice (NumberTaken: nothing written). Edit: the current
// row of header is the document (oldNumber its stored number); a number held by another row
// gives NumberTaken. Sums outside the 32-bit range give TooLarge before anything is written.
// The header's supply, tax and total are the sums of the non-blank rows (TaxAmounts::sumLines)
// and the balance follows them (applyBalance), whatever doc held.
// Lines: the non-blank rows in order with characters 1, 2, 3 ... under the new number; the
// rows of a blanked line are deleted. *error holds the engine's text on Failed and LinesFailed.
// asRead (Edit): the document as the window read it (loadHeader(), loadLines()); one another
// PC saved since with other values is refused under the header's lock (Failed, *error
// dq::kRowChangedText), nothing written, the header's row then held as stored.
Result save(dq::xbase::Dataset &header, dq::xbase::Dataset &lines, const TaxDocument &doc, Mode mode,
            const QString &oldNumber, QString *error = nullptr, const TaxDocument *asRead = nullptr);
} // namespace TaxSave
