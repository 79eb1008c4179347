/*
 * Holds the rules for the person table's columns: index orders and their display names, column
 * captions, person codes, the derived search columns, telephone clean-up, memo and picture paths,
 * and column widths. Nothing here opens or writes a table; callers pass in text or a PersonFields
 * set and get text, fields, a path or a search condition back. The search side depends on two
 * paths agreeing: the text stored in the first search column and the text a user looks for go
 * through the same stripping. Telephones pass through one shared rule for a doubled mobile prefix,
 * both while typing and before storing. The lookup tables are built on first use and are constant
 * afterwards.
 */
#include "customers/persons/PersonTable.h"

#include "customers/CustomerNumbers.h"

#include "Condition.h"
#include "Cp949.h"
#include "FolderListing.h"
#include "WinPath.h"
#include "uTableSchema.h"
#include "xModule.h"

#include <QHash>

#include <array>

namespace {

// The tag is plain ASCII and read as Latin-1, while the two names are Korean literals and must be
// read as UTF-8.
struct OrderInfo {
    const char *tag;
    const char *name;     // record window
    const char *sortItem; // sort dialog
};

// Tag build order of DQM.DBF; the positions are the order numbers windows select.
const std::array<OrderInfo, PersonTable::kOrderCount> &orders()
{
    // An entry inserted in the middle shifts the order number of each one after it. The last four
    // entries carry a tag but blank names.
    static const std::array<OrderInfo, PersonTable::kOrderCount> o = {{
        {"DQM01", "고객성명순", "1.고객성명순"},
        {"DQM02", "고객정보순", "2.고객정보순"},
        {"DQM04", "고객분류순", "3.고객분류순"},
        {"DQM05", "관리번호순", "4.관리번호순"},
        {"DQM06", "구분코드순", "5.구분코드순"},
        {"DQM07", "구분일자순", "6.구분일자순"},
        {"DQM08", "주민번호순", "7.주민번호순"},
        {"DQM09", "직업순", "8.직  업  순"},
        {"DQM17", "D.M 우편순", "9.D.M 우편순"},
        {"DQM19", "회원번호순", "A.회원번호순"},
        {"DQM20", "자격번호순", "B.자격증번호순"},
        {"DQM21", "직장주소순", "C.직장우편순"},
        {"DQM24", "직장상호순", "D.직장상호순"},
        {"DQM31", "자택주소순", "E.자택우편순"},
        {"DQM65", "", ""},
        {"DQM66", "", ""},
        {"DQM67", "", ""},
        {"DQM00", "", ""},
    }};
    return o;
}

QString value(const PersonFields &fields, const QString &column) { return fields.value(column); }

QString personTableWithoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

// Order numbers start at 1, so order 4 reads entry 3 and gives "DQM05". A number outside the table
// gives an empty string.
QString PersonTable::orderTag(int order)
{
    if (order < 1 || order > kOrderCount)
        return QString();
    return QString::fromLatin1(orders()[order - 1].tag);
}

// Bounded by kUserOrders, not kOrderCount, so an order may have a tag from orderTag and still no
// name here.
QString PersonTable::orderName(int order)
{
    if (order < 1 || order > kUserOrders)
        return QString();
    return QString::fromUtf8(orders()[order - 1].name);
}

QString PersonTable::sortItemName(int order)
{
    if (order < 1 || order > kUserOrders)
        return QString();
    return QString::fromUtf8(orders()[order - 1].sortItem);
}

// The lookup ignores case and outer blanks, so " dqm05 " finds the caption of DQM05. An unknown
// field comes back exactly as passed in, which leaves the caller something to show.
QString PersonTable::caption(const QString &field)
{
    static const QHash<QString, QString> captions = [] {
        const char *const pairs[][2] = {
        {"DQM01", "고객성명"}, {"DQM02", "고객정보"}, {"DQM03", "성"}, {"DQM04", "고객분류"},
        {"DQM05", "관리번호"}, {"DQM06", "CD"}, {"DQM07", "구분일자"}, {"DQM08", "주민등록번호"},
        {"DQM09", "직업"}, {"DQM10", "기타(1)"}, {"DQM11", "기타(2)"}, {"DQM12", "휴대폰#1"},
        {"DQM13", "휴대폰#2"}, {"DQM14", "음성"}, {"DQM15", "기타(3)"}, {"DQM16", "기타(4)"},
        {"DQM17", "D.M우편"}, {"DQM18", "E-Mail"}, {"DQM19", "회원번호"}, {"DQM20", "자격증번호"},
        {"DQM21", "직장"}, {"DQM22", "직장주소(시,구,동)"}, {"DQM23", "직장주소(상세주소)"}, {"DQM24", "직장상호"},
        {"DQM25", "직장부서"}, {"DQM26", "직장직책"}, {"DQM27", "직장전화"}, {"DQM28", "직장팩스"},
        {"DQM29", "직장전화2"}, {"DQM31", "자택"}, {"DQM32", "자택주소(시,구,동)"}, {"DQM33", "자택주소(상세주소)"},
        {"DQM34", "자택전화"}, {"DQM35", "자택팩스"}, {"DQM36", "자택전화2"}, {"DQM39", "D.M"},
        {"DQM40", "HomePage"}, {"DQM41", "기타(5)"}, {"DQM42", "기타(7)"}, {"DQM43", "기타(6)"},
        {"DQM44", "기타(8)"}, {"DQM49", "SMS"}, {"DQM51", "시작일자"}, {"DQM52", "종료일자"},
        {"DQM53", "구독료"}, {"DQM54", "납"}, {"DQM55", "분납"}, {"DQM56", "구독"},
        {"DQM57", "연체금액"}, {"DQM58", "직장참고"}, {"DQM59", "직장직책"}, {"DQM60", "자택참고"},
        {"DQM61", "자택기타"}, {"DQM62", "구입경로"}, {"DQM63", "기본사항"}, {"DQM71", "초등학교"},
        {"DQM72", "중학교"}, {"DQM73", "고등학교"}, {"DQM74", "대학교"}, {"DQM75", "대학원"},
        };
        QHash<QString, QString> h;
        for (const auto &p : pairs)
            h.insert(QString::fromLatin1(p[0]), QString::fromUtf8(p[1]));
        return h;
    }();
    return captions.value(field.trimmed().toUpper(), field);
}

QStringList PersonTable::captions(const QStringList &fields)
{
    QStringList c;
    for (const QString &f : fields)
        c << caption(f);
    return c;
}

QString PersonTable::padCode(const QString &code) { return xPadLeft(code.trimmed(), kCodeWidth); }

QString PersonTable::nextCode(const QString &lastCode, bool *ok)
{
    // xIncCode needs the code at its full width to know how much room the digits have; an
    // empty table counts as a last number of 0.
    const QString last = lastCode.trimmed().isEmpty() ? padCode(QStringLiteral("0")) : padCode(lastCode);
    bool incremented = true;
    const QString next = xIncCode(last, &incremented);
    // Failure is either a refused increment or a blank result. The caller then gets an empty
    // string, and ok may be null when it doesn't need the reason.
    if (ok)
        *ok = incremented && !next.trimmed().isEmpty();
    if (!incremented || next.trimmed().isEmpty())
        return QString();
    return padCode(next);
}

// The same columns in the same order as searchColumn65 joins them. That method has its own copy of
// the sequence, so a change must be made in both.
const QStringList &PersonTable::search65Columns()
{
    static const QStringList c = {"DQM07", "DQM01", "DQM02", "DQM24", "DQM04", "DQM27", "DQM29", "DQM34",
                                  "DQM36", "DQM12", "DQM13", "DQM28", "DQM35"};
    return c;
}

QString PersonTable::searchColumn65(const PersonFields &f)
{
    // The first five run together; the telephones follow, separated by commas.
    QString s = value(f, "DQM07") + value(f, "DQM01") + value(f, "DQM02") + value(f, "DQM24") + value(f, "DQM04")
        + value(f, "DQM27");
    for (const char *c : {"DQM29", "DQM34", "DQM36", "DQM12", "DQM13", "DQM28", "DQM35"})
        s += QLatin1Char(',') + value(f, QString::fromLatin1(c));
    // Blanks and hyphens go before the cut, so they use up none of the width. Text beyond the
    // width is not stored and can't be found by containsCondition.
    return dq::cp949::leftBytes(searchText(s), kSearch65Width);
}

// Only blanks are removed here, unlike searchColumn65: "12-3 4" becomes "12-34", so a text
// compared with this column must keep its hyphens.
QString PersonTable::searchColumn66(const PersonFields &f)
{
    const QString s = value(f, "DQM22") + value(f, "DQM23") + value(f, "DQM32") + value(f, "DQM33");
    return dq::cp949::leftBytes(personTableWithoutBlanks(s), kSearch66Width);
}

QString PersonTable::searchColumn67(const PersonFields &f)
{
    QString s;
    for (const char *c : {"DQM71", "DQM72", "DQM73", "DQM74", "DQM75"})
        s += value(f, QString::fromLatin1(c));
    return dq::cp949::leftBytes(personTableWithoutBlanks(s), kSearch67Width);
}

const QStringList &PersonTable::phoneColumns()
{
    static const QStringList c = {"DQM12", "DQM13", "DQM27", "DQM28", "DQM29", "DQM34", "DQM35", "DQM36"};
    return c;
}

namespace {

const QString kMobilePreset = QStringLiteral("01");

// Keeps ASCII digits only; full-width digits are dropped like punctuation.
QString digitsOf(const QString &text)
{
    QString d;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    return d;
}

} // namespace

QString PersonTable::phoneTyped(const QString &shown)
{
    const QString d = digitsOf(shown);
    const QString rest = d.mid(kMobilePreset.size());
    // The length test tells a doubled prefix from an ordinary number. "010-1234-5678" leaves
    // "012345678", which also starts with "01" but has 9 digits, so the text stays as shown.
    // "01010-1234-5678" leaves the 11 digits "01012345678", which are returned without hyphens.
    if (d.startsWith(kMobilePreset) && rest.startsWith(kMobilePreset) && (rest.size() == 10 || rest.size() == 11))
        return rest;
    return shown;
}

// Called with the text before the digit goes in. An empty result means no change is needed;
// otherwise the result replaces the text and the digit is still to be added.
QString PersonTable::mobileBeforeDigit(const QString &shown, QChar digit)
{
    // A mobile number has 11 digits at most: a 12th makes the text a number behind the preset.
    const QString d = digitsOf(shown) + digit;
    if (d.size() != 12 || phoneTyped(d) == d)
        return {};
    // Drops the prefix in front and the new digit at the end. With "01010-123456" and 7, the 12
    // digits "010101234567" give "010123456", returned as "010-123456".
    const QString number = d.mid(kMobilePreset.size(), d.size() - kMobilePreset.size() - 1);
    return number.left(3) + QLatin1Char('-') + number.mid(3);
}

// A field left at the bare prefix, or holding no digits at all, is stored as empty instead of as a
// number.
QString PersonTable::phoneStored(const QString &shown)
{
    const QString typed = phoneTyped(shown);
    const QString d = digitsOf(typed);
    return d.isEmpty() || d == kMobilePreset ? QString() : typed;
}

PersonFields PersonTable::withStoredPhones(PersonFields fields)
{
    // Columns absent from the set are not added, so a partial set stays partial.
    for (const QString &c : phoneColumns())
        if (fields.contains(c))
            fields[c] = phoneStored(fields.value(c));
    return fields;
}

QString PersonTable::searchText(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('-'));
    return s;
}

// "010-1234" is looked up as "0101234", the form searchColumn65 stores. The commas stored between
// telephones keep such a text from matching across the end of one number and the start of the
// next.
dq::xbase::Condition PersonTable::containsCondition(const QString &text)
{
    return dq::xbase::Field(QStringLiteral("DQM65")).contains(searchText(text));
}

namespace {
QString memoFileName(const QString &code) { return QStringLiteral("DQM-") + code.trimmed() + QStringLiteral(".TXT"); }
} // namespace

// The cut-save finisher takes its memo file hold on this path, so whoever writes the memo must
// arrive at the same path for the hold to work.
QString PersonTable::memoPath(const QString &dataFolder, const QString &code)
{
    return dq::winJoin(dataFolder, CustomerNumbers::memoRelative(QStringLiteral("M"), code));
}

QString PersonTable::memoPath(FolderListing &names, const QString &code)
{
    return names.existing(CustomerNumbers::memoRelative(QStringLiteral("M"), code));
}

QString PersonTable::picturePath(FolderListing &names, const QString &code)
{
    return names.existing(CustomerNumbers::pictureRelative(QStringLiteral("M"), code));
}

QString PersonTable::newMemoPath(const QString &dataFolder, const QString &code)
{
    return newMemoPathIn(dq::winJoin(dataFolder, QStringLiteral("MEMO")), code);
}

QString PersonTable::memoPathIn(const QString &memoFolder, const QString &code) { return dq::winJoin(memoFolder, memoFileName(code)); }

// The name is appended as it is, without winJoin, unlike in memoPathIn: code " 12" gives the
// folder followed by "/DQM-12.TXT".
QString PersonTable::newMemoPathIn(const QString &memoFolder, const QString &code)
{
    return memoFolder + QLatin1Char('/') + memoFileName(code);
}

QString PersonTable::picturePath(const QString &dataFolder, const QString &code)
{
    return dq::winJoin(dataFolder, CustomerNumbers::pictureRelative(QStringLiteral("M"), code));
}

// The person table is asked first, so its width wins if both tables have the column. 0 means
// neither schema knows it.
int PersonTable::columnWidth(const QString &column)
{
    for (const QString &t : {kTable, kInsuranceTable})
        if (const dq::TableSchema *s = dq::findTableSchema(t))
            if (const dq::ColumnSchema *c = s->column(column))
                return c->width;
    return 0;
}

QString PersonTable::fitColumn(const QString &column, const QString &value)
{
    const int w = columnWidth(column);
    // Width counts CP949 bytes, where a Hangul syllable takes two, so a width of 10 holds five
    // syllables. An unknown column passes its value through uncut instead of emptying it.
    return w > 0 ? dq::cp949::leftBytes(value, w) : value;
}
