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

template <size_t N> bool holdsNumber(Dataset &t, const char *const (&columns)[N], const QString &number)
{
    for (const char *c : columns)
        if (digitsOnly(t.field(QLatin1String(c))).contains(number))
            return true;
    return false;
}

// Stands on the first (or last) row holding number; false when none does.
template <size_t N> bool find(Dataset &t, const char *const (&columns)[N], const QString &number, bool latest)
{
    if (number.isEmpty() || !t.isOpen() || !t.setCondition(Field(QStringLiteral("DQM65")).contains(number)))
        return false;
    uint32_t found = 0;
    for (bool more = t.first(); more && !t.eof(); more = t.next()) {
        if (!holdsNumber(t, columns, number))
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

QString CallerLookup::shortNumber(const QString &number, bool areaCodeStrip)
{
    if (!areaCodeStrip)
        return number;
    if (number.startsWith(QLatin1String("02")))
        return number.mid(2);
    if (number.startsWith(QLatin1String("01")))
        return number;
    if (number.startsWith(QLatin1Char('0')))
        return number.mid(3);
    return number;
}

TCallerData CallerLookup::lookup(Dataset &persons, Dataset &companies, const QString &phone, bool areaCodeStrip,
                                 bool latestMatch)
{
    TCallerData d;
    const QString number = phone.trimmed();
    if (number.size() < kMinimumLength)
        return d;
    const QString shortNo = shortNumber(number, areaCodeStrip);
    const QString crlf = QStringLiteral("\r\n");
    if (find(persons, kPersonPhones, number, latestMatch)
        || (shortNo != number && find(persons, kPersonPhones, shortNo, latestMatch))) {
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
    if (find(companies, kCompanyPhones, shortNo, latestMatch)) {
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
