#pragma once
// The rules of the older invoice book without widgets: the company list over YQDOC.DBF
// (save with its duplicate check, delete with every issued line) and the issued lines of
// YQDOCLST.DBF (amount rules, save with its checks, the last document number, the rows of
// one document for the prints).
//
// Every condition built from typed or stored text (company code, document number) is a
// bound-value Condition. Nothing here shows a window: a refusal or failure comes back as the
// Korean text (*told, SGAmounts::messages) and the window shows it.

#include "foundation/RowChange.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace dq::xbase {
class Dataset;
class Condition;
}

namespace dq::quotation {

// ---- Company list ------------------------------------------------------------------------

struct SGCompany {
    QString number; // YQDOC01, right-aligned in 10
    QString name, representative, address1, address2, type, item, bizNo, memo;
};

enum class SGCompanyMode { New, Edit };

class SGCompanyStore {
public:
    // The number box on leaving: trimmed and right-aligned in 10 characters.
    static QString padNumber(const QString &typed);
    // The registration-number label: "사업번호" when xCheckBizNo accepts, else "검증오류".
    static QString bizNoLabel(const QString &bizNo);
    static bool bizNoValid(const QString &bizNo);

    static SGCompany load(dq::xbase::Dataset &companies);

    // New: refused when a live row's key starts with the number (checked and appended under the
    // table lock). Edit: the current row (recno) is rewritten. False with the reason in *told
    // (kBlankNumber, kDuplicate or the engine's text). Edit: a row deleted since the edit read
    // it into asRead, or saved anew on another PC, is refused (dq::kRowGoneText,
    // dq::kRowChangedText): nothing written.
    static bool save(dq::xbase::Dataset &companies, const SGCompany &company, SGCompanyMode mode, uint32_t recno = 0,
                     QString *told = nullptr, const dq::RowAsRead &asRead = {});

    // Deletes the current company and every issued line whose LST01 is its whole code.
    // dataFolder: where YQDOCLST.DBF lies. Returns the number of lines deleted, -1 on failure
    // with the reason in *told.
    static int deleteWithLines(dq::xbase::Dataset &companies, const QString &dataFolder, QString *told = nullptr);

    static inline const QString kBlankNumber =
        QStringLiteral("관리번호를 공백으로 입력하면 안됩니다.\r관리번호를 부여한 후 저장버튼을 누르시면 됩니다.");
    static inline const QString kDuplicate = QStringLiteral(
        "이미 존재하는 관리번호입니다.\r관리번호는 중복해서 입력이 불가능합니다.\r관리번호를 변경한 후 저장버튼을 누르면 됩니다.");
    static inline const QString kDeleteQuestion =
        QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 업체정보와 세금계산서 발행내역까지 모두 삭제됩니다.");
};

// ---- Issued lines ---------------------------------------------------------------------------

inline constexpr qint64 kPriceLimit = 2140000000;
inline constexpr qint64 kQuantityLimit = 9999999;

struct SGAmounts {
    QString price, quantity, supply, vat; // the edits' texts after the rules
    QString message;                      // the last message for the user, empty when none
    QStringList messages;                 // every message for the user, in order
};

// The amount rules run when the focus leaves price, quantity or supply, or the VAT box is
// ticked: limits, supply = price x quantity when not 0, VAT by rate (half to even) or the
// tenth of a VAT-inclusive supply.
SGAmounts sgAmountRules(const QString &price, const QString &quantity, const QString &supply, const QString &rate,
                        bool vatIncluded);

struct SGLine {
    QString document; // LST02, upper case
    QString year, month, day;
    QString item, standard;
    qint64 price = 0, quantity = 0, supply = 0, rate = 10, vat = 0;
    bool vatIncluded = false;
};

class SGLineStore {
public:
    static SGLine load(dq::xbase::Dataset &lines);
    static SGLine blankLine(); // today, zeros, rate 10
    // The refusal message (blank document number, a date that does not exist, a value wider
    // than its column), or empty.
    static QString check(const SGLine &line);
    // Appends (isNew) or rewrites the current row for company. False with the reason in *told
    // (check()'s refusal or the engine's text). A rewrite of a row deleted since the edit read it
    // into asRead, or saved anew on another PC, is refused (dq::kRowGoneText,
    // dq::kRowChangedText): nothing written.
    static bool save(dq::xbase::Dataset &lines, const QString &company, const SGLine &line, bool isNew,
                     QString *told = nullptr, const dq::RowAsRead &asRead = {});
    // The last LST02 in the LST02 order (blank when empty), all companies when called before
    // the view is narrowed to one. Order and row stay.
    static QString lastDocument(dq::xbase::Dataset &lines);
    // Scope keys of the LST01 tag (LST01+LST02), each column at its full width: the company's
    // lines (the whole code, so "1" never takes the lines of "10"), and the lines of one
    // document of the company (a number another company shares stays out). The list reads
    // only those rows from the index, where a condition would test every row of the table.
    static QString companyKey(const QString &company);
    static QString documentKey(const QString &company, const QString &document);
    // Narrows lines (any order) to the key on the LST01 tag and goes to its first row.
    static void narrow(dq::xbase::Dataset &lines, const QString &key);

    static inline const QString kBlankDocument = QStringLiteral("문서번호가 공백이면 안됩니다.");
    static inline const QString kNoDocument = QStringLiteral("해당하는 문서번호가 없습니다.");
};

} // namespace dq::quotation
