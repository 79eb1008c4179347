/*
 * Holds the shared rules of the tax tables: how keys are padded and built, what the search column
 * contains, when a document counts as sent, how it is deleted, and its row tone and captions.
 * Index seeks depend on the padding here matching the stored form, so padNumber, padBuyer and
 * lineKey are the places to get keys from. The functions keep no state except the caption table,
 * built once on first use.
 */
#include "TaxTables.h"

#include "Condition.h"
#include "Cp949.h"
#include "Dataset.h"
#include "xModule.h"

#include <QHash>

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;

namespace {
// The position gives the line number: 1 to 9, then "A" for 10 up to "K" for 20. It needs at least
// kMaxLines characters, because lineChar indexes into it.
const QString kLineChars = QStringLiteral("123456789ABCDEFGHIJK");
}

QChar TaxTables::lineChar(int n)
{
    return n >= 1 && n <= kMaxLines ? kLineChars.at(n - 1) : QChar(' ');
}

// The inverse of lineChar: "B" gives 11. Unknown characters, lower-case letters included, give 0.
int TaxTables::lineIndex(QChar c)
{
    const int i = kLineChars.indexOf(c);
    return i < 0 || c == QChar(' ') ? 0 : i + 1;
}

QString TaxTables::padNumber(const QString &number)
{
    return xPadRight(number.trimmed(), kNumberWidth);
}

// Buyer codes are right-aligned, unlike document numbers, which padNumber left-aligns. The width
// is measured in bytes, not characters.
QString TaxTables::padBuyer(const QString &code)
{
    const QString t = code.trimmed();
    if (xByteLen(t) >= kNumberWidth)
        return xPadRight(t, kNumberWidth);
    return xPadLeft(t, kNumberWidth);
}

QString TaxTables::lineKey(const QString &number, int n)
{
    return padNumber(number) + lineChar(n);
}

// "0010", "123-45-67890" and "가나 상사" give "0010,1234567890,가나상사". The commas keep a match from
// running across two values. The cut counts bytes, so the end of a long company name may be
// missing and cannot be searched.
QString TaxTables::searchColumn(const QString &number, const QString &bizNo, const QString &company)
{
    QString s = number + QLatin1Char(',') + bizNo + QLatin1Char(',') + company;
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('-'));
    return dq::cp949::leftBytes(s, kSearchWidth);
}

// Must accept the same rows as sentCondition, which states this rule as a table filter; change
// both together.
bool TaxTables::isSent(const QString &result27, const QString &state29)
{
    const QString st = state29.trimmed();
    return st == QStringLiteral("연동완료") || st == QStringLiteral("발행완료") || result27.startsWith(QStringLiteral("성공"));
}

Condition TaxTables::sentCondition()
{
    return Field(QStringLiteral("DQTAX29")).equals(QStringLiteral("연동완료"))
        || Field(QStringLiteral("DQTAX29")).equals(QStringLiteral("발행완료"))
        || Field(QStringLiteral("DQTAX27")).startsWith(QStringLiteral("성공"));
}

bool TaxTables::deleteDocument(Dataset &header, Dataset &lines, QString *error)
{
    auto fail = [&](Dataset &t) {
        if (error)
            *error = t.errorText();
        return false;
    };
    // Read before the header is deleted, because the line keys are built from it.
    const QString number = padNumber(header.field(QStringLiteral("DQTAX01")));
    if (!header.lockRecord() || !header.deleteRecord() || !header.unlockRecord() || !header.commit())
        return fail(header);
    lines.setOrder(QStringLiteral("DQTAXB01"));
    // Tries every possible line character, so gaps in the numbering do not end the search. Each
    // deletion is committed separately: a false result can mean that the header and some lines are
    // already deleted.
    for (int n = 1; n <= kMaxLines; ++n) {
        if (!lines.seekExact(number + lineChar(n)))
            continue;
        if (!lines.lockRecord() || !lines.deleteRecord() || !lines.unlockRecord() || !lines.commit())
            return fail(lines);
    }
    return true;
}

TaxTables::RowTone TaxTables::rowTone(const QString &state29)
{
    const QString s = state29.trimmed();
    if (s == QStringLiteral("삭제완료"))
        return RowTone::Deleted;
    if (s == QStringLiteral("발행완료"))
        return RowTone::Issued;
    // Everything else is Pending, including a blank state and "연동완료", although isSent counts the
    // latter as sent.
    return RowTone::Pending;
}

QString TaxTables::caption(const QString &field)
{
    static const QHash<QString, QString> captions = [] {
        const char *const pairs[][2] = {
        {"DQTAX01", "영수증번호"}, {"DQTAX02", "발행일자"}, {"DQTAX03", "업체번호"}, {"DQTAX04", "사업자번호"},
        {"DQTAX05", "업체상호"}, {"DQTAX06", "대표자명"}, {"DQTAX07", "주소1"}, {"DQTAX08", "주소2"},
        {"DQTAX09", "업태"}, {"DQTAX10", "종목"}, {"DQTAX13", "공급가"}, {"DQTAX14", "부가세"},
        {"DQTAX15", "합계금액"}, {"DQTAX16", "이전미수"}, {"DQTAX17", "입금금액"}, {"DQTAX18", "결제잔액"},
        {"DQTAX19", "기타사항1"}, {"DQTAX20", "기타사항2"}, {"DQTAX21", "발행"}, {"DQTAX23", "결제"},
        {"DQTAX24", "담당자명"}, {"DQTAX25", "휴대폰"}, {"DQTAX26", "이메일"}, {"DQTAX27", "전송결과"},
        {"DQTAX28", "연동문서번호"}, {"DQTAX29", "발행상태"}, {"DQTAX34", "종사업장"}, {"DQTAX99", "선택"},
        };
        QHash<QString, QString> h;
        for (const auto &p : pairs)
            h.insert(QString::fromLatin1(p[0]), QString::fromUtf8(p[1]));
        return h;
    }();
    // Lookup ignores case and outer blanks; an unknown name comes back exactly as passed, so a
    // heading is not lost.
    return captions.value(field.trimmed().toUpper(), field);
}

QStringList TaxTables::captions(const QStringList &fields)
{
    QStringList c;
    for (const QString &f : fields)
        c << caption(f);
    return c;
}
