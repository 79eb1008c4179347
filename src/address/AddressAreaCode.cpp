/*
 * Turns a province and district into an area code by exact text comparison. Both public functions
 * go through lookup(), differing only in the flag that selects the province spelling. It tries the
 * fixed table first, then the two provinces that need the district, then the lot-number case for
 * Sejong, and falls back to "000". No state is kept between calls.
 */
#include "AddressAreaCode.h"

#include "Cp949.h"

namespace dq {

namespace {

struct ProvinceNames {
    const char16_t *lot;  // POSTCODE.DBF form
    const char16_t *road; // ZIPCODE.DBF form
    const char *code;
};

// Provinces whose code does not depend on the district.
constexpr ProvinceNames kPlain[] = {
    {u"서울", u"서울특별시", "02 "},     {u"인천", u"인천광역시", "032"}, {u"강원", u"강원도", "033"},
    {u"충남", u"충청남도", "041"},       {u"대전", u"대전광역시", "042"}, {u"충북", u"충청북도", "043"},
    {u"부산", u"부산광역시", "051"},     {u"울산", u"울산광역시", "052"}, {u"대구", u"대구광역시", "053"},
    {u"경남", u"경상남도", "055"},       {u"전남", u"전라남도", "061"},   {u"광주", u"광주광역시", "062"},
    {u"전북", u"전라북도", "063"},       {u"제주", u"제주특별자치도", "064"},
};

QString districtKey(const QString &district)
{
    // The cut counts CP949 bytes, so "부천시 원미구" becomes "부천시" and matches its town. It comes before
    // the trim, so a leading space would use up one of the six bytes.
    return cp949::leftBytes(district, 6).trimmed();
}

// Gyeongbuk and Gyeonggi, the two provinces whose towns differ.
QString byDistrict(bool gyeongbuk, const QString &district)
{
    const QString d = districtKey(district);
    if (gyeongbuk)
        return d == u"경산시" ? QStringLiteral("053") : QStringLiteral("054");
    if (d == u"광명시" || d == u"과천시")
        return QStringLiteral("02");
    if (d == u"부천시")
        return QStringLiteral("032");
    return QStringLiteral("031");
}

QString lookup(const QString &province, const QString &district, bool road)
{
    const QString p = province.trimmed();
    // Only the spelling of the chosen table is compared: "경기" asked for as a road-name row matches
    // nothing and ends as "000".
    for (const ProvinceNames &n : kPlain)
        if (p == QStringView(road ? n.road : n.lot))
            return QString::fromLatin1(n.code);
    if (p == QStringView(road ? u"경상북도" : u"경북"))
        return byDistrict(true, district);
    if (p == QStringView(road ? u"경기도" : u"경기"))
        return byDistrict(false, district);
    // Sejong has a code of its own only in the lot-number rule.
    if (!road && p == u"세종")
        return QStringLiteral("044");
    return QStringLiteral("000");
}

} // namespace

QString areaCodeForProvince(const QString &province, const QString &district)
{
    return lookup(province, district, false);
}

QString areaCodeForRegion(const QString &province, const QString &district)
{
    return lookup(province, district, true);
}

} // namespace dq
