#include "CallerLookup.h"

#include "Dataset.h"

using dq::xbase::Dataset;
using dq::xbase::Field;

namespace {

QString digitsOnly(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}

const char *const kPersonPhones[] = {"DQM27", "DQM29", "DQM34", "DQM36", "DQM12", "DQM13", "DQM28", "DQM35"};
const char *const kCompanyPhones[] = {"DQM12", "DQM27", "DQM28", "DQM29", "DQM34", "DQM36", "DQM35"};

// Telephone numbers compared whole. A landline number splits into its area code ("02", or
// the three digits of any other leading "0") and the local number after it; a number without
// a leading "0" is a local number with no area code; a mobile ("01") never splits.
struct PhoneParts {
    QString area, local;
    bool mobile = false;
};

PhoneParts phoneParts(const QString &digits)
{
    if (digits.startsWith(QLatin1String("01")))
        return {QString(), digits, true};
    if (digits.startsWith(QLatin1String("02")))
        return {digits.left(2), digits.mid(2)};
    if (digits.startsWith(QLatin1Char('0')))
        return {digits.left(3), digits.mid(3)};
    return {QString(), digits};
}

// A stored number is the caller's when it is the same number; with the area code dropped
// (DDDNO), also when both are local numbers, equal without their area codes, and the area
// codes agree where both sides have one.
bool sameNumber(const QString &stored, const QString &caller, bool areaCodeStrip)
{
    if (stored.isEmpty())
        return false;
    if (stored == caller)
        return true;
    if (!areaCodeStrip)
        return false;
    const PhoneParts s = phoneParts(stored), c = phoneParts(caller);
    return !s.mobile && !c.mobile && !s.local.isEmpty() && s.local == c.local
        && (s.area.isEmpty() || c.area.isEmpty() || s.area == c.area);
}

template <size_t N>
bool holdsNumber(Dataset &t, const char *const (&columns)[N], const QString &number, bool areaCodeStrip)
{
    for (const char *c : columns)
        if (sameNumber(digitsOnly(t.field(QLatin1String(c))), number, areaCodeStrip))
            return true;
    return false;
}

// Stands on the first (or last) row holding number; false when none does. The search column
// only narrows the rows (it holds every number joined): the row's own columns decide.
template <size_t N>
bool find(Dataset &t, const char *const (&columns)[N], const QString &number, bool areaCodeStrip, bool latest)
{
    const QString narrow = areaCodeStrip ? phoneParts(number).local : number;
    if (narrow.isEmpty() || !t.isOpen() || !t.setCondition(Field(QStringLiteral("DQM65")).contains(narrow)))
        return false;
    uint32_t found = 0;
    for (bool more = t.first(); more && !t.eof(); more = t.next()) {
        if (!holdsNumber(t, columns, number, areaCodeStrip))
            continue;
        found = t.recNo();
        if (!latest)
            break;
    }
    return found != 0 && t.go(found);
}

void chooseAddress(Dataset &t, TCallerData &d)
{
    const bool second = t.field(QStringLiteral("DQM39")).trimmed() == QLatin1String("2");
    d.Address1 = t.field(second ? QStringLiteral("DQM32") : QStringLiteral("DQM22"));
    d.Address2 = t.field(second ? QStringLiteral("DQM33") : QStringLiteral("DQM23"));
}

} // namespace

TCallerData CallerLookup::lookup(Dataset &persons, Dataset &companies, const QString &phone, bool areaCodeStrip,
                                 bool latestMatch)
{
    TCallerData d;
    const QString number = phone.trimmed();
    if (number.size() < kMinimumLength)
        return d;
    const QString digits = digitsOnly(number);
    const QString crlf = QStringLiteral("\r\n");
    // Persons by the whole number first, then (area code dropped) by the local number.
    if (find(persons, kPersonPhones, digits, false, latestMatch)
        || (areaCodeStrip && find(persons, kPersonPhones, digits, true, latestMatch))) {
        Dataset &t = persons;
        d.Kind = QStringLiteral("P");
        d.Code = t.field(QStringLiteral("DQM05"));
        d.Name = t.field(QStringLiteral("DQM01")).trimmed() + QLatin1Char('/') + t.field(QStringLiteral("DQM02")).trimmed();
        chooseAddress(t, d);
        d.Info = QStringList{QStringLiteral(" 관리번호 : ") + d.Code.trimmed(),
                             QStringLiteral(" 고객성명 : ") + t.field(QStringLiteral("DQM01")),
                             QStringLiteral(" 고객정보 : ") + t.field(QStringLiteral("DQM02")),
                             QStringLiteral(" 자택전화 : ") + t.field(QStringLiteral("DQM34")),
                             QStringLiteral(" 직장상호 : ") + t.field(QStringLiteral("DQM24")),
                             QStringLiteral(" 직장부서 : ") + t.field(QStringLiteral("DQM25")),
                             QStringLiteral(" 직장전화 : ") + t.field(QStringLiteral("DQM27")),
                             QStringLiteral(" 휴대폰#1 : ") + t.field(QStringLiteral("DQM12")),
                             QStringLiteral(" 휴대폰#2 : ") + t.field(QStringLiteral("DQM13"))}
                     .join(crlf);
        return d;
    }
    if (find(companies, kCompanyPhones, digits, areaCodeStrip, latestMatch)) {
        Dataset &t = companies;
        d.Kind = QStringLiteral("C");
        d.Code = t.field(QStringLiteral("DQM05"));
        d.Name = t.field(QStringLiteral("DQM01"));
        chooseAddress(t, d);
        d.Info = QStringList{QStringLiteral(" 관리번호 : ") + d.Code.trimmed(),
                             QStringLiteral(" 업 체 명 : ") + t.field(QStringLiteral("DQM01")),
                             QStringLiteral(" 사 업 부 : ") + t.field(QStringLiteral("DQM27")),
                             QStringLiteral(" 본사전화 : ") + t.field(QStringLiteral("DQM34")),
                             QStringLiteral(" 휴 대 폰 : ") + t.field(QStringLiteral("DQM12"))}
                     .join(crlf);
    }
    return d;
}
