/*
 * Decides entry questions as pure functions: each takes texts and flags and returns a text or a
 * choice, without state or a required order of calls.
 */
#include "customers/persons/PriMainEntryAids.h"

QString PriMainEntryAids::sexFromResidentNumber(const QString &residentNumber)
{
    if (residentNumber.size() < 8)
        return QString();
    const QChar c = residentNumber.at(7);
    if (c == QLatin1Char('1') || c == QLatin1Char('3'))
        return QStringLiteral("남");
    if (c == QLatin1Char('2') || c == QLatin1Char('4'))
        return QStringLiteral("여");
    return QString();
}

QString PriMainEntryAids::withAreaCode(const QString &areaCode, const QString &phone)
{
    // With "02" and "031 -1234567" the result is "02-1234567".
    return areaCode + QLatin1Char('-') + phone.mid(5);
}

bool PriMainEntryAids::zipEnterRunsFinder(const QString &line1) { return line1.trimmed().isEmpty(); }

bool PriMainEntryAids::lineOneEnterRunsFinder(const QString &zip, const QString &line1)
{
    return line1.trimmed().isEmpty() || zip.trimmed() == QLatin1String("-");
}

PriMainEntryAids::RoadClick PriMainEntryAids::roadClick(bool edit, const QString &storedFlag, bool ticked,
                                                         bool line1Filled, bool workBlock)
{
    if (edit && storedFlag == QLatin1String("Y"))
        return ticked ? RoadClick::StoredMainLines : RoadClick::StoredOtherLines;
    if (ticked && line1Filled)
        return RoadClick::Convert;
    if (!edit)
        return RoadClick::Nothing;
    if (workBlock && ticked && !line1Filled)
        return RoadClick::Nothing;
    return RoadClick::StoredMainLines;
}

QString PriMainEntryAids::addressForConversion(const QString &line1, const QString &line2)
{
    return line1.trimmed() + QLatin1Char(' ') + line2.trimmed();
}
