// Rules of the address tables that need no table: area codes, the keys of the lot-number to
// road-name conversion, the cutting of import lines, the finder's address texts and the
// search columns of the two maintenance windows.
#include "AddressAreaCode.h"
#include "PostMainLogic.h"
#include "ZipImport.h"
#include "ZipMainLogic.h"
#include "ZipSeekLogic.h"
#include "xModule.h"
#include "xRoadAddress.h"

#include <gtest/gtest.h>

using namespace dq;

namespace {

// One row type serves both lookups of the first test. The areaCodeForProvince list leaves road
// null and the areaCodeForRegion list leaves lot null, so a loop must read the column its own list
// fills.
struct AreaCase {
    const char *province;
    const char *district;
    const char *lot;  // areaCodeForProvince
    const char *road; // areaCodeForRegion
};

} // namespace

TEST(AddressAreaCode, ProvincesAndTheTownsThatDiffer)
{
    // The town goes before the province: 경기 gives 031, but 광명시 and 과천시 give 02 and 부천시 gives 032;
    // 경북 gives 054, but 경산시 gives 053, also with a further word behind it. Blanks around the
    // province are ignored, and an unknown name gives "000". The comparison is exact, so the blank
    // that fills 서울's "02 " to three characters counts.
    const AreaCase lotCases[] = {
        {"서울", "종로구", "02 ", nullptr},         {"인천", "남동구", "032", nullptr},
        {"세종", "", "044", nullptr},               {" 제주 ", "제주시", "064", nullptr},
        {"경북", "경산시", "053", nullptr},         {"경북", "경산시 하양읍", "053", nullptr},
        {"경북", "포항시 북구", "054", nullptr},    {"경기", "광명시", "02", nullptr},
        {"경기", "과천시", "02", nullptr},          {"경기", "부천시 원미구", "032", nullptr},
        {"경기", "수원시 장안구", "031", nullptr},  {"서울특별시", "종로구", "000", nullptr},
        {"", "", "000", nullptr},
    };
    for (const AreaCase &c : lotCases)
        EXPECT_EQ(areaCodeForProvince(QString::fromUtf8(c.province), QString::fromUtf8(c.district)),
                  QString::fromUtf8(c.lot))
            << c.province << " " << c.district;

    // This lookup takes the long province names, with the same exceptions by town. The two
    // functions cannot replace each other: 서울 gives "000" here, as 서울특별시 did above.
    const AreaCase roadCases[] = {
        {"서울특별시", "강남구", nullptr, "02 "},         {"제주특별자치도", "제주시", nullptr, "064"},
        {"경상북도", "경산시", nullptr, "053"},           {"경상북도", "구미시", nullptr, "054"},
        {"경기도", "과천시", nullptr, "02"},              {"경기도", "부천시 오정구", nullptr, "032"},
        {"경기도", "양평군", nullptr, "031"},             {"충청북도", "청주시", nullptr, "043"},
        {"세종특별자치시", "", nullptr, "000"},           {"서울", "강남구", nullptr, "000"},
    };
    for (const AreaCase &c : roadCases)
        EXPECT_EQ(areaCodeForRegion(QString::fromUtf8(c.province), QString::fromUtf8(c.district)),
                  QString::fromUtf8(c.road))
            << c.province << " " << c.district;
}

// The province picks the table and is left out of the key. In the first case 역삼1동 becomes 역삼동 and
// the dash a blank, which gives "강남구 역삼동 123 45". "123번지" gets "0" as its second number, while a
// bare "123" at the end of the address gets none; the two keys can find different rows.
TEST(RoadAddressKeys, LotKeyAndRestOfTheExamples)
{
    struct Case {
        const char *address;
        const char *table;
        const char *key;
        const char *rest;
    } cases[] = {
        {"서울특별시 강남구 역삼1동 123-45 별빛빌딩 3층", "ZIPSW.DBF", "강남구 역삼동 123 45", "별빛빌딩 3층"},
        {"서울특별시 강남구 역삼동 123번지", "ZIPSW.DBF", "강남구 역삼동 123 0", ""},
        {"경기도 양평군 양평읍 양근리 123번지", "ZIPGG.DBF", "양평군 양평읍 양근리 123 0", ""},
        {"경기도 양평군 양평읍 양근리 123", "ZIPGG.DBF", "양평군 양평읍 양근리 123", ""},
        {"경기도 양평군 양평읍 양근리 12-3 행복주택", "ZIPGG.DBF", "양평군 양평읍 양근리 12 3", "행복주택"},
        // Only the town (third word) loses its digits.
        {"  충청북도 청주시 상당구 북문로1가 10 2층  ", "ZIPCB.DBF", "청주시 상당구 북문로1가 10 0", "2층"},
        {"경상남도 창원시 의창구 용호동 5-1", "ZIPKN.DBF", "창원시 의창구 용호동 5 1", ""},
        // "번지" becomes a blank: the empty token after it leaves a blank in front of the rest.
        {"부산광역시 해운대구 우동 1411번지 마린시티 101동 1203호", "ZIPBS.DBF", "해운대구 우동 1411 0",
         " 마린시티 101동 1203호"},
    };
    for (const Case &c : cases) {
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(roadMatchTableFor(address), QString::fromUtf8(c.table)) << c.address;
        const RoadAddressKeys keys = roadAddressKeys(address);
        EXPECT_EQ(keys.lotKey, QString::fromUtf8(c.key)) << c.address;
        EXPECT_EQ(keys.lotRest, QString::fromUtf8(c.rest)) << c.address;
    }
}

TEST(RoadAddressKeys, BuildingNameAttemptDropsTheWordApartment)
{
    // The second way to look up an address. 개나리아파트 is cut to 개나리, and the rest keeps its leading
    // blank, which xRoadAddress carries on into the second address line.
    const RoadAddressKeys keys = roadAddressKeys(QStringLiteral("서울특별시 강남구 역삼동 개나리아파트 101동"));
    EXPECT_EQ(keys.buildingPrefix, QStringLiteral("강남구 역삼동"));
    EXPECT_EQ(keys.buildingWord, QStringLiteral("개나리"));
    EXPECT_EQ(keys.buildingRest, QStringLiteral(" 101동"));
    // No number at all: the key runs through T4.
    EXPECT_EQ(keys.lotKey, QStringLiteral("강남구 역삼동 개나리아파트 101동"));
}

TEST(RoadAddressKeys, ProvinceTables)
{
    // Short and long names of a province lead to one table, as 충북 here and 충청북도 above both give
    // ZIPCB.DBF. An address that starts with no listed province gives an empty name, which means
    // there is no table to search.
    const std::pair<const char *, const char *> cases[] = {
        {"서울특별시 종로구", "ZIPSW.DBF"}, {"충북 청주시", "ZIPCB.DBF"},   {"충청남도 천안시", "ZIPCN.DBF"},
        {"전라북도 전주시", "ZIPJB.DBF"},   {"전남 목포시", "ZIPJN.DBF"},   {"경상북도 포항시", "ZIPKB.DBF"},
        {"경남 김해시", "ZIPKN.DBF"},       {"제주특별자치도 제주시", "ZIPJJ.DBF"}, {"강원도 춘천시", "ZIPKW.DBF"},
        {"세종특별자치시 한솔동", ""},       {"종로구 청운동", ""},          {"", ""},
    };
    for (const auto &[address, table] : cases)
        EXPECT_EQ(roadMatchTableFor(QString::fromUtf8(address)), QString::fromUtf8(table)) << address;
}

TEST(RoadAddressKeys, NoTableLeavesTheOutputsUntouched)
{
    // The outputs are references to the caller's own texts. Three different starting values show a
    // write to any of them, so false means the caller can go on using what it had.
    QString a1 = "a1", a2 = "a2", zip = "zip";
    EXPECT_FALSE(xRoadAddress(QStringLiteral("/nonexistent"), QStringLiteral("세종특별자치시 한솔동 123"), a1, a2, zip));
    EXPECT_EQ(a1, "a1");
    EXPECT_EQ(a2, "a2");
    EXPECT_EQ(zip, "zip");
}

TEST(ZipImportLines, FieldsAreCutAndTrimmed)
{
    int count = 0;
    // Four parts are found and the list is filled up to six. The empty part between the two bars
    // keeps its place; dropping it would move "c" to index 2 and shift the columns after it.
    QStringList f = ZipImport::cutFields(QStringLiteral(" a | b||c "), 6, &count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(f, (QStringList{"a", "b", "", "c", "", ""}));
    // The list is cut to three, but count still reports five. A complete line is told from a short
    // one by count, not by the size of the list.
    f = ZipImport::cutFields(QStringLiteral("1|2|3|4|5"), 3, &count);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(f, (QStringList{"1", "2", "3"}));
}

TEST(ZipImportLines, RoadLineBecomesARow)
{
    ZipRecord r;
    QString etc;
    // Counted from 0, dname is field 6, dr field 10 and bname field 12. The code gets its dash,
    // and the search text leaves out the province and puts bname before dr in the brackets.
    ASSERT_TRUE(ZipImport::roadRecord(
        QStringLiteral("110050|1|서울특별시|종로구| |111103100014|세종대로|0|149|0|광화문빌딩||세종로"), r, etc));
    EXPECT_EQ(r.zipCode, "110-050");
    EXPECT_EQ(r.sido, "서울특별시");
    EXPECT_EQ(r.gugun, "종로구");
    EXPECT_EQ(r.dong, "");
    EXPECT_EQ(r.dname, "세종대로");
    EXPECT_EQ(r.dr, "광화문빌딩");
    EXPECT_EQ(r.bname, "세종로");
    EXPECT_EQ(r.ddd, "02 ");
    EXPECT_EQ(etc, "종로구 세종대로 (세종로,광화문빌딩)");

    // The same r and etc go in again, so the call has to overwrite what the first line left. Both
    // bracket fields are empty here, and no brackets appear.
    ASSERT_TRUE(ZipImport::roadRecord(QStringLiteral("476800|1|경기도|양평군|양평읍|1|양근로|0|1|0|||"), r, etc));
    EXPECT_EQ(etc, "양평군 양평읍 양근로");
    EXPECT_EQ(r.ddd, "031");
    ASSERT_TRUE(ZipImport::roadRecord(QStringLiteral("476-800|1|경기도|양평군||1|양근로|0|1|0|||양근리"), r, etc));
    EXPECT_EQ(r.zipCode, "476-800");
    EXPECT_EQ(etc, "양평군 양근로 (양근리)");

    EXPECT_FALSE(ZipImport::roadRecord(QStringLiteral("110050|1|서울특별시|종로구"), r, etc));
}

TEST(ZipImportLines, MatchLineBecomesARow)
{
    AddressValues v;
    // Starts as 24 empty texts, so the columns not set below still hold their place when the list
    // is joined.
    QStringList f(24);
    f[1] = "서울특별시", f[2] = "강남구", f[3] = "역삼1동", f[4] = "", f[5] = "0", f[6] = "123", f[7] = "45";
    f[9] = "테헤란로", f[10] = "0", f[11] = "152", f[12] = "0", f[13] = "강남파이낸스센터", f[19] = "135984";
    ASSERT_TRUE(ZipImport::matchValues(f.join('|'), v));
    QMap<QString, QString> m;
    for (const auto &[k, val] : v)
        m[k] = val;
    EXPECT_EQ(m["DONG"], "역삼동");
    // This has the form of RoadAddressKeys::lotKey for the same lot. Both sides must build it
    // alike, or the conversion would find no row.
    EXPECT_EQ(m["ETC"], "강남구 역삼동 123 45");
    EXPECT_EQ(m["KNAME"], "강남파이낸스센터");
    // The code stays without a dash in this table, unlike in roadRecord; xRoadAddress adds it when
    // it gives the code out.
    EXPECT_EQ(m["ZIPCODE"], "135984");
    EXPECT_EQ(m["DNAME"], "테헤란로");
    // Nineteen fields end at index 18, so the postal code at index 19 is missing and the line is
    // refused.
    EXPECT_FALSE(ZipImport::matchValues(f.mid(0, 19).join('|'), v));
}

TEST(ZipSeekRules, CodeSearchOrTextSearch)
{
    // An empty text, digits and dashes mean a search by code. One leading blank makes it a text
    // search, so the text must get here untrimmed.
    EXPECT_TRUE(ZipSeekLogic::isCodeSearch(""));
    EXPECT_TRUE(ZipSeekLogic::isCodeSearch("123-456"));
    EXPECT_TRUE(ZipSeekLogic::isCodeSearch("-"));
    EXPECT_FALSE(ZipSeekLogic::isCodeSearch(" 123"));
    EXPECT_FALSE(ZipSeekLogic::isCodeSearch("종로"));
    EXPECT_EQ(ZipSeekLogic::codeSeekKey(" 123-456 "), "123-456");
    EXPECT_EQ(ZipSeekLogic::codeSeekKey("123456"), "123-456");
    EXPECT_EQ(ZipSeekLogic::codeSeekKey("1234"), "1234");
}

TEST(ZipSeekRules, ChosenAddressTexts)
{
    ZipSeekRow lot;
    lot.recNo = 7;
    lot.zipCode = "110-031";
    lot.sido = "서울";
    lot.gugun = "종로구";
    lot.dong = "";
    lot.ddd = "02 ";
    // On the lot-number page the user's detail goes through unchanged. An empty dong adds no
    // second blank, and address1 still ends in one.
    ZipSeekResult r = ZipSeekLogic::choose(ZipPage::Lot, lot, "101호");
    EXPECT_FALSE(r.roadName);
    EXPECT_EQ(r.address1, "서울 종로구 ");
    EXPECT_EQ(r.address2, "101호");
    EXPECT_EQ(r.areaCode, "02 ");
    EXPECT_EQ(r.recNo, 7u);

    ZipSeekRow road;
    road.zipCode = "135-080";
    road.sido = "서울특별시";
    road.gugun = "강남구";
    road.dname = "테헤란로";
    road.bname = "역삼동";
    road.dr = "";
    road.ddd = "02 ";
    // On the road-name page the user's detail is dropped, because the second line is built from
    // the row: bname first, then dr, in one pair of brackets, and "" when both are empty.
    r = ZipSeekLogic::choose(ZipPage::Road, road, "ignored");
    EXPECT_TRUE(r.roadName);
    EXPECT_EQ(r.address1, "서울특별시 강남구 테헤란로 ");
    EXPECT_EQ(r.address2, "  (역삼동)");
    road.dong = "";
    road.bname = "";
    road.dr = "강남파이낸스센터";
    EXPECT_EQ(ZipSeekLogic::choose(ZipPage::Road, road, "").address2, "  (강남파이낸스센터)");
    road.bname = "역삼동";
    EXPECT_EQ(ZipSeekLogic::choose(ZipPage::Road, road, "").address2, "  (역삼동,강남파이낸스센터)");
    road.bname = road.dr = "";
    EXPECT_EQ(ZipSeekLogic::choose(ZipPage::Road, road, "").address2, "");
    road.dong = "양평읍";
    EXPECT_EQ(ZipSeekLogic::choose(ZipPage::Road, road, "").address1, "서울특별시 강남구 양평읍 테헤란로 ");
}

TEST(ZipSeekRules, LongLotAddressGoesOnInTheDetail)
{
    // 4 + 1 + 12 + 1 + 32 + 1 bytes: over 40.
    ZipSeekRow lot;
    lot.sido = "경기";
    lot.gugun = "고양시 덕양구";
    lot.dong = "화정동 별빛마을아파트 1단지";
    const QString whole = ZipSeekLogic::lotAddress1(lot.sido, lot.gugun, lot.dong);
    ASSERT_GT(xByteLen(whole), 40);

    ZipSeekResult r = ZipSeekLogic::choose(ZipPage::Lot, lot, "101동 202호");
    // At two bytes a Hangul character, 4+1+6+1+6+1+6+1+14 makes 40 and ends after 아파트, so " 1단지 "
    // moves to the front of the detail. The lower bound of 39 leaves room for a cut that must not
    // split a character.
    EXPECT_LE(xByteLen(r.address1), 40);
    EXPECT_GE(xByteLen(r.address1), 39);
    EXPECT_EQ(r.address1 + r.address2, whole + "101동 202호");

    // Picked again with the detail the first pick gave: the rest is not doubled.
    const ZipSeekResult again = ZipSeekLogic::choose(ZipPage::Lot, lot, r.address2);
    EXPECT_EQ(again.address2, r.address2);

    // The rest somewhere inside the user's own text stays where it is.
    const QString rest = r.address2.left(r.address2.size() - QString("101동 202호").size());
    // The detail starts with 별관, so the rest is not at its front and is put there. Only a rest at
    // the very start counts as left over from an earlier pick.
    const QString own = "별관 " + rest;
    EXPECT_EQ(ZipSeekLogic::choose(ZipPage::Lot, lot, own).address2, rest + own);
}

TEST(AddressWindowRules, SearchColumnsWrittenOnSave)
{
    // 세종 without a gugun is written 세종시 in the search text. Parts are trimmed and empty ones
    // skipped, so no double blanks arise.
    PostRecord p{"339-012", "세종", "", "조치원읍 원리", "12-3", "044"};
    EXPECT_EQ(PostMainLogic::etcOf(p), "세종시 조치원읍 원리 12-3");
    p = PostRecord{"110-031", " 서울 ", " 종로구 ", " 청운동 ", "", "02"};
    EXPECT_EQ(PostMainLogic::etcOf(p), "서울 종로구 청운동");

    ZipRecord z;
    z.gugun = " 양평군";
    z.dong = "양평읍 ";
    z.dname = "양근로";
    EXPECT_EQ(ZipMainLogic::etcOf(z), "양평군 양평읍 양근로");
    z.dong = "  ";
    EXPECT_EQ(ZipMainLogic::etcOf(z), "양평군 양근로");
}

TEST(AddressWindowRules, NewRecordStart)
{
    const PostRecord current{"110-031", "서울", "종로구", "청운동", "1-5", "02"};
    // Automatic input keeps the current values and blanks the last three digits of the code. The
    // selection, three characters from position 4, covers those blanks, so typing fills them.
    // Without it the code stays whole and the other fields checked below become blanks, not empty
    // texts.
    PostMainLogic::NewStart s = PostMainLogic::newStart(current, true);
    EXPECT_EQ(s.record.zipCode, "110-   ");
    EXPECT_EQ(s.record.dong, "청운동");
    EXPECT_EQ(s.selStart, 4);
    EXPECT_EQ(s.selLength, 3);
    s = PostMainLogic::newStart(current, false);
    EXPECT_EQ(s.record.zipCode, "110-031");
    EXPECT_EQ(s.record.sido, "    ");
    EXPECT_EQ(s.record.gugun, " ");
    EXPECT_EQ(s.record.ddd, " ");
}

TEST(AddressWindowRules, ControlsByModeAndRights)
{
    AddressRights rights;
    rights.add = false;
    rights.supervisor = false;
    AddressControls c = addressControls(AddressMode::Browse, rights, true);
    EXPECT_FALSE(c.add);
    EXPECT_TRUE(c.edit && c.del && c.find && c.grid && c.close);
    EXPECT_FALSE(c.extra);
    EXPECT_FALSE(c.save || c.cancel || c.recordBox);
    // Mode and rights are the same as above; the third argument alone turns extra on with false
    // and off with true.
    EXPECT_TRUE(addressControls(AddressMode::Browse, rights, false).extra);
    // While a record is being changed, find and grid are off, so the user cannot move to another
    // row under the values in the record box.
    c = addressControls(AddressMode::Change, AddressRights{}, true);
    EXPECT_FALSE(c.add || c.edit || c.del || c.find || c.extra || c.grid);
    EXPECT_TRUE(c.save && c.cancel && c.recordBox);
    EXPECT_EQ(addressModeCaption(AddressMode::Rebuild), "자료정리");
    EXPECT_EQ(AddressTableLogic::deleteQuestion("110-031", "서울 종로구"),
              "110-031\r\r서울 종로구\r\r확실히 삭제하겠습니까?");
}
