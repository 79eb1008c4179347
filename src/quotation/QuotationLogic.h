#pragma once
// The rules of the quotation book (DQGJ.DBF headers, DQGJS.DBF item lines), without widgets:
// next numbers, the VAT totals, loading and saving one quotation with its packed lines, and
// deleting a quotation with all its lines.
//
// Lines: a quotation holds up to 30 lines, each addressed by the quotation number followed by
// its line character, "1".."9" then "A".."U". A save stores the named rows of the entry as
// lines "1".."k" in row order and removes every other stored line of the number, so a saved
// quotation holds exactly the lines it shows.
//
// Amounts are 64-bit. A value wider than its numeric column is refused before anything is
// written (the message names the field), never stored cut.
//
// Nothing here shows a window: a refusal or failure comes back as the Korean text (*told) and
// the one question of a save (a used number) is put through the caller's ask.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <cstdint>

namespace dq::xbase {
class Dataset;
}

namespace dq::quotation {

inline constexpr int kLineCount = 30;

// The line character of row 1..30 ("1".."9", "A".."U").
QChar lineChar(int row);

// value / divisor rounded to the nearest integer, an exact half to the even neighbour.
// REQUIRES: divisor > 0.
qint64 roundHalfEven(qint64 value, qint64 divisor);

// Whether value's decimal text (sign included) fits a numeric column of width characters.
bool fitsWidth(qint64 value, int width);

enum class VatKind { Included, Separate, None };
VatKind vatKindOf(const QString &text); // "포함", "별도", anything else
// The VAT rate in percent the totals of a VAT kind are worked out with: 10, or 0 without VAT.
int vatRatePercent(const QString &vatKind);

struct QuotationRow {
    QString name;
    QString standard;
    qint64 price = 0;
    qint64 quantity = 0;
    qint64 amount = 0;
    bool isBlank() const;
    bool operator==(const QuotationRow &) const = default;
};

struct QuotationTotals {
    qint64 sum = 0;
    qint64 supply = 0;
    qint64 vat = 0;
    qint64 total = 0;
};

// Sum over every row of price x quantity (named or not), VAT by kind: "포함" takes the VAT
// out of the sum (sum / 11 to the nearest won), "별도" adds a tenth (half to even), other
// kinds none.
QuotationTotals computeTotals(const std::array<QuotationRow, kLineCount> &rows, const QString &vatKind);

struct QuotationEntry;
// The totals of the lines a save stores (named rows of a quantity other than 0), by the
// entry's VAT kind.
QuotationTotals storedTotals(const QuotationEntry &entry);

enum class QuotationMode { New, Edit, Copy };
QString modeText(QuotationMode mode); // "신규", "수정", "복사"

struct QuotationEntry {
    QString number;    // DQGJ01 as stored (right-aligned in 10 for numbers the program gives)
    QString date;      // "YYYY.MM.DD"
    QString buyer;
    QString person;
    QString vatKind = QStringLiteral("별도");
    qint64 supply = 0;
    qint64 vat = 0;
    qint64 total = 0;
    QString memo;
    std::array<QuotationRow, kLineCount> rows{};
    uint32_t recno = 0; // the header row being changed (mode Edit)
    bool operator==(const QuotationEntry &) const = default;
};

class QuotationStore {
public:
    // The number after base: xIncCode of the trimmed base, right-aligned in 10 with blanks.
    static QString numberAfter(const QString &base);
    // The next number of the header table: after the last DQGJ01 in number order ("0" for an
    // empty table). The table's order and row stay as they were.
    static QString nextNumber(dq::xbase::Dataset &header);

    // A fresh entry for mode New: today, kind "별도", rows of quantity 0, the next number.
    static QuotationEntry newEntry(dq::xbase::Dataset &header);
    // The current header row with its lines (rows without a stored line: quantity 1). For
    // Copy the number becomes the next one, the date today, buyer and person empty.
    static QuotationEntry loadEntry(dq::xbase::Dataset &header, dq::xbase::Dataset &lines, QuotationMode mode);

    enum class SaveResult {
        Saved,
        Declined, // the duplicate offer was answered no: nothing written, the window stays
        Refused,  // a value too wide or a table failure (the reason in *told)
    };
    // Puts a question to the user; true for yes.
    using Ask = std::function<bool(const QString &question)>;
    // Saves the entry (header, then the packed lines). Each row's amount is its price times
    // its quantity and the header's supply, VAT and total are storedTotals(entry), whatever
    // the entry held before (entry then holds them). New and Copy: the number is checked
    // and the row appended under the header's table lock, so two PCs never store one number
    // twice; a used number is offered the next free one through ask(kDuplicateQuestion),
    // asked under that lock (entry.number then holds it); without ask the offer counts as
    // declined. The header's order and the lines' scope are put back as they were.
    // Edit: a header deleted since is refused (dq::kRowGoneText), and so is one another PC saved
    // since the window read it into asRead (loadEntry(); dq::kRowChangedText): nothing written.
    static SaveResult save(dq::xbase::Dataset &header, dq::xbase::Dataset &lines, QuotationEntry &entry,
                           QuotationMode mode, QString *told = nullptr, const Ask &ask = {},
                           const QuotationEntry *asRead = nullptr);

    // Deletes the current header row and every line of its number (all 30 characters).
    // False (the engine's reason in *told) when a lock or write failed.
    static bool deleteCurrent(dq::xbase::Dataset &header, dq::xbase::Dataset &lines, QString *told = nullptr);

    // The refusal message for a value too wide, or empty when every value fits.
    static QString checkWidths(const QuotationEntry &entry);

    static inline const QString kDuplicateQuestion =
        QStringLiteral("문서번호는\r중복되어서는 안됩니다.!\r\r새로운 문서번호를 자동으로 부여한 후\r저장하겠습니까 ?");
    static inline const QString kNothingToDelete = QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    static inline const QString kDeleteQuestion =
        QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 문서정보와 견적내역 모두 삭제됩니다.");

private:
    static bool writeLines(dq::xbase::Dataset &lines, const QuotationEntry &entry, QString *told);
};

} // namespace dq::quotation
