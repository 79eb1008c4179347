#pragma once
// xRoadAddress: turns a lot-number address ("서울특별시 강남구 역삼1동 123-45 별빛빌딩 3층")
// into its road-name form with the province matching tables ZIP<xx>.DBF under
// <Folder>\ZIPCODE. The person and company record windows call it when the user ticks
// "도로명" on a record that holds a lot-number address.
//
// Two attempts, each a seek on the table's ETC tag (GUGUN DONG [RI] GBON [GBU]):
//  1. by lot: the key K made of the district, the town (its digits dropped), the village
//     and the lot numbers must equal a row's whole key. Exact on purpose: "양근리 12" must
//     not find the row of "양근리 123".
//  2. by building name: rows whose key begins with "<district> <town>" are walked for one
//     whose building name contains the word after the town ("아파트" removed first).
//
// Result: RoadAddr1 "<province> <district> <road> <building no>[-<sub no>]", RoadAddr2
// "<rest of the address> (<town>[,<building name>])", ZipCode "123-456". False when no
// table fits the address, the province's table is not installed, nothing matches, or the
// table is there but cannot be opened (only then a message says why); the three outputs
// are then untouched. The table is open only during the call.

#include <QString>
#include <QStringList>

bool xRoadAddress(const QString &Folder, const QString &Address, QString &RoadAddr1, QString &RoadAddr2,
                  QString &ZipCode);

namespace dq {

// The matching table an address belongs to by the province it begins with ("ZIPSW.DBF"
// for "서울…", "ZIPCB.DBF" for "충북…" and "충청북도…"); empty when none (e.g. "세종").
QString roadMatchTableFor(const QString &address);

// The two search keys of an address, as the attempts above use them.
struct RoadAddressKeys {
    QString lotKey;         // K, e.g. "강남구 역삼동 123 45"
    QString lotRest;        // B of the lot attempt, e.g. "별빛빌딩 3층"
    QString buildingPrefix; // S, e.g. "강남구 역삼동"
    QString buildingWord;   // the word a building name must contain, e.g. "개나리"
    QString buildingRest;   // B of the building attempt, e.g. " 101동" (leading blank)
};
RoadAddressKeys roadAddressKeys(const QString &address);

// The eight tokens of the lot attempt (T0..T7), for tests.
QStringList roadLotTokens(const QString &address);

} // namespace dq
