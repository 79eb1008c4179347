#pragma once
// Telephone area codes of the two address tables, from the province and the district of a
// row. The lot-number table (POSTCODE.DBF) writes provinces in their short form ("서울",
// "경기"), the road-name table (ZIPCODE.DBF) in full ("서울특별시", "경기도"); each has its
// own rule. The province is compared whole after trimming, the district by its first six
// bytes (three Korean characters), trimmed.
//
// The answer is a text as the DDD column holds it: three characters, Seoul "02 ", except
// the two Gyeonggi towns of the Seoul area, which give "02".

#include <QString>

namespace dq {

// Lot-number rows: "서울" "02 ", "경기" "031" ("광명시"/"과천시" "02", "부천시" "032"),
// "경북" "054" ("경산시" "053") ...; an unknown province "000".
QString areaCodeForProvince(const QString &province, const QString &district);

// Road-name rows: "서울특별시" "02 ", "경기도" "031" (with the same towns), "경상북도"
// "054" ("경산시" "053") ...; an unknown province (also "세종특별자치시") "000".
QString areaCodeForRegion(const QString &province, const QString &district);

} // namespace dq
