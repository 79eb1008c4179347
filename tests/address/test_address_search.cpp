// The finder's searches and the direct code lookup over small POSTCODE.DBF and ZIPCODE.DBF
// tables, xRoadAddress over province matching tables, and the save, delete and rebuild
// steps of the postal-code window.
#include "AddressFixture.h"
#include "PostMainLogic.h"
#include "ZipMainLogic.h"
#include "ZipSeekLogic.h"
#include "xRoadAddress.h"

#include "WinPath.h"

#include <QFile>

using namespace dq;
using namespace addresstest;

namespace {

// Gives the tests a program folder of their own with an empty ZIPCODE folder in it. A test then
// decides which tables exist, and that choice is itself an input: a ZIPCODE.DBF changes where the
// lot-number page reads.
class AddressTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        zipFolder = program.path() + "/ZIPCODE";
        QDir().mkpath(zipFolder);
    }

    // The lot-number table in the data folder (the program folder here), with no road-name
    // table installed.
    void makePostcode(const QList<Row> &rows) { addRows(program.path(), "POSTCODE.DBF", rows); }
    void makeZipcode(const QList<Row> &rows) { addRows(zipFolder, "ZIPCODE.DBF", rows); }

    // Keeps the order of the result, so a comparison with a list checks the sorting as well as the
    // hits.
    static QStringList codes(const std::vector<ZipSeekRow> &rows)
    {
        QStringList c;
        for (const ZipSeekRow &r : rows)
            c << r.zipCode;
        return c;
    }
    static QStringList etcs(const std::vector<ZipSeekRow> &rows)
    {
        QStringList c;
        for (const ZipSeekRow &r : rows)
            c << r.etc;
        return c;
    }

    dqtest::TempProgramFolder program;
    dqtest::MessageRecorder messages;
    QString zipFolder;
};

// The rows stand in neither code order nor address order, so a sorted result cannot come from the
// record order. Tests below count on the positions: 신교동 is record 3 and 123-456 is record 4. One
// row has quotation marks in its text for the quoting test.
QList<Row> somePostRows()
{
    return {
        postRow("110-031", "서울", "종로구", "청운동", "", "02 ", "서울 종로구 청운동"),
        postRow("135-080", "서울", "강남구", "역삼동", "", "02 ", "서울 강남구 역삼동"),
        postRow("110-040", "서울", "종로구", "신교동", "", "02 ", "서울 종로구 신교동"),
        postRow("123-456", "경기", "수원시 장안구", "연무동", "", "031", "경기 수원시 장안구 연무동"),
        postRow("123-457", "경기", "수원시 장안구", "조원동 \"종로\"상가", "", "031", "경기 수원시 장안구 조원동 \"종로\"상가"),
        postRow("123-450", "경기", "수원시 장안구", "파장동", "", "031", "경기 수원시 장안구 파장동"),
    };
}

TEST_F(AddressTables, TextSearchListsEveryRowContainingThePartInAddressOrder)
{
    makePostcode(somePostRows());
    std::vector<ZipSeekRow> rows;
    QString error;
    // The blanks around 종로 are taken off before the search. The part may stand anywhere in ETC, so
    // the 조원동 row is found through the building in its text.
    ASSERT_TRUE(ZipSeekLogic::search(ZipPage::Lot, " 종로 ", rows, &error)) << error.toStdString();
    EXPECT_EQ(etcs(rows), (QStringList{"경기 수원시 장안구 조원동 \"종로\"상가", "서울 종로구 신교동", "서울 종로구 청운동"}));
    ASSERT_EQ(rows.size(), 3u);
    // recNo is the row's number in the table, not its place in the list: the second hit is record
    // 3.
    EXPECT_EQ(rows[1].recNo, 3u);
    EXPECT_EQ(rows[1].ddd, "02 ");

    // Quotes and operators in the text are searched for, not obeyed.
    const QStringList texts = {"\"종로\"상가", "\" $ ETC .OR. \"", "]' + \""};
    // The first text stands literally in one row. The other two stand in none, so a hit for them
    // would mean that their quotes had ended the search text early and the remainder was read as
    // part of an expression.
    const int found[] = {1, 0, 0};
    for (int i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(ZipSeekLogic::search(ZipPage::Lot, texts[i], rows, &error)) << texts[i].toStdString();
        EXPECT_EQ(int(rows.size()), found[i]) << texts[i].toStdString();
    }
}

TEST_F(AddressTables, CodeSearchListsFromTheCodeOnInCodeOrder)
{
    makePostcode(somePostRows());
    std::vector<ZipSeekRow> rows;
    QString error;
    // The code is a starting point, not a filter: the list runs from the first code not below it
    // to the end of the table. "13" therefore gives just 135-080, as the 123 codes sort before it.
    // "999" lies behind the last code and gives an empty list with success, not an error.
    struct Case {
        const char *text;
        QStringList codes;
    } cases[] = {
        {"123-456", {"123-456", "123-457", "135-080"}},
        {"123456", {"123-456", "123-457", "135-080"}}, // typed without the dash
        {"123-451", {"123-456", "123-457", "135-080"}}, // soft seek: the next code on
        {"13", {"135-080"}},
        {"-", {"110-031", "110-040", "123-450", "123-456", "123-457", "135-080"}},
        {"", {"110-031", "110-040", "123-450", "123-456", "123-457", "135-080"}},
        {"999", {}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(ZipSeekLogic::search(ZipPage::Lot, QString::fromUtf8(c.text), rows, &error)) << c.text;
        EXPECT_EQ(codes(rows), c.codes) << c.text;
    }
}

TEST_F(AddressTables, SearchStopsAtAThousandRows)
{
    QList<Row> many;
    // Five rows more than the limit, coded 100-000 to 100-999 and then from 101-000. With the
    // limit at a thousand, the last row kept is 100-999, which shows that the surplus is cut at
    // the end of the code order.
    for (int i = 0; i < ZipSeekLogic::kMaxRows + 5; ++i)
        many << postRow(QStringLiteral("%1-%2").arg(100 + i / 1000).arg(i % 1000, 3, 10, QChar('0')), "서울", "종로구",
                        "동", "", "02 ", QStringLiteral("서울 종로구 %1").arg(i));
    makePostcode(many);
    std::vector<ZipSeekRow> rows;
    ASSERT_TRUE(ZipSeekLogic::search(ZipPage::Lot, "", rows, nullptr));
    ASSERT_EQ(int(rows.size()), ZipSeekLogic::kMaxRows);
    EXPECT_EQ(rows.front().zipCode, "100-000");
    EXPECT_EQ(rows.back().zipCode, "100-999");
    // The text search has the same limit, although all the rows contain 종로.
    ASSERT_TRUE(ZipSeekLogic::search(ZipPage::Lot, "종로", rows, nullptr));
    EXPECT_EQ(int(rows.size()), ZipSeekLogic::kMaxRows);
}

TEST_F(AddressTables, RoadPageReadsTheProgramFoldersTable)
{
    makeZipcode({
        zipRow("110-050", "서울특별시", "종로구", "", "세종대로", "광화문빌딩", "세종로", "02 ",
               "종로구 세종대로 (세종로,광화문빌딩)"),
        zipRow("476-800", "경기도", "양평군", "양평읍", "양근로", "", "양근리", "031", "양평군 양평읍 양근로 (양근리)"),
    });
    // A POSTCODE.DBF in the data folder is passed over once the road-name table is installed.
    makePostcode(somePostRows());
    // This table has a code that the data folder's table lacks, so the search on the lot-number
    // page shows which of the two was read.
    addRows(zipFolder, "POSTCODE.DBF", {postRow("476-801", "경기", "양평군", "양평읍 양근리", "", "031", "경기 양평군 양평읍 양근리")});

    std::vector<ZipSeekRow> rows;
    QString error;
    // 세종 is found in ETC, which holds the road name but not the province. The "3층" given to choose
    // below is dropped, as the road-name page builds its own second line.
    ASSERT_TRUE(ZipSeekLogic::search(ZipPage::Road, "세종", rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 1u);
    const ZipSeekResult r = ZipSeekLogic::choose(ZipPage::Road, rows[0], "3층");
    EXPECT_TRUE(r.roadName);
    EXPECT_EQ(r.address1, "서울특별시 종로구 세종대로 ");
    EXPECT_EQ(r.address2, "  (세종로,광화문빌딩)");
    EXPECT_EQ(r.zipCode, "110-050");

    ASSERT_TRUE(ZipSeekLogic::search(ZipPage::Lot, "", rows, &error));
    EXPECT_EQ(codes(rows), QStringList{"476-801"});
}

TEST_F(AddressTables, DirectLookupTakesTheWholeCode)
{
    makePostcode(somePostRows());
    ZipSeekResult r;
    r.address1 = "untouched";
    bool found = true;
    QString error;
    // The return value says that the lookup could be made; found says whether the code is there. A
    // caller has to check both, since an unknown code also returns true.
    ASSERT_TRUE(ZipSeekLogic::lookupCode(ZipPage::Lot, "123-456", "101호", r, found, &error)) << error.toStdString();
    EXPECT_TRUE(found);
    EXPECT_FALSE(r.roadName);
    EXPECT_EQ(r.address1, "경기 수원시 장안구 연무동 ");
    EXPECT_EQ(r.address2, "101호");
    EXPECT_EQ(r.areaCode, "031");

    // Seven characters that begin like a code are not that code.
    r = {};
    r.address1 = "untouched";
    // For these codes a soft seek would stop at a neighbour, as 123-455 would at 123-456. The
    // lookup has to compare the whole code after the seek, and without a match it must leave r
    // alone.
    for (const char *code : {"123-45 ", "123-45", "123-455"}) {
        ASSERT_TRUE(ZipSeekLogic::lookupCode(ZipPage::Lot, code, "", r, found, &error));
        EXPECT_FALSE(found) << code;
        EXPECT_EQ(r.address1, "untouched");
    }

    // A deleted row is not found.
    {
        // A dataset of its own, in a block of its own, so it is gone before the next lookup opens
        // the table. Record 4 is 123-456; the deletion has to be committed to be seen from there.
        xbase::Dataset t;
        t.setFolder(program.path());
        t.setTableName("POSTCODE.DBF");
        ASSERT_TRUE(t.open());
        ASSERT_TRUE(t.go(4));
        ASSERT_TRUE(t.lockRecord() && t.deleteRecord() && t.unlockRecord() && t.commit());
    }
    ASSERT_TRUE(ZipSeekLogic::lookupCode(ZipPage::Lot, "123-456", "", r, found, &error));
    EXPECT_FALSE(found);
}

TEST_F(AddressTables, MissingTableIsReportedNotCrashed)
{
    std::vector<ZipSeekRow> rows;
    QString error;
    EXPECT_FALSE(ZipSeekLogic::search(ZipPage::Lot, "종로", rows, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ZipSeekLogic::roadTableInstalled());
    // A table without rows counts as installed: the file decides, not its contents.
    makeZipcode({});
    EXPECT_TRUE(ZipSeekLogic::roadTableInstalled());
}

// ---- xRoadAddress ---------------------------------------------------------------------------

class RoadAddress : public AddressTables {
protected:
    // The base SetUp has to run first, because it makes the folder these tables go into. The two
    // 양근리 rows differ just in an empty second lot number against "0", so the keys "123" and "123
    // 0" must reach different rows. The two apartment rows have lot numbers that no address below
    // uses, so they can be reached by name alone.
    void SetUp() override
    {
        AddressTables::SetUp();
        addRows(zipFolder, "ZIPSW.DBF",
                {
                    matchRow("서울특별시", "강남구", "역삼동", "", "123", "45", "테헤란로", "152", "0",
                             "별빛빌딩", "135984"),
                    matchRow("서울특별시", "강남구", "역삼동", "", "123", "0", "논현로", "508", "2", "", "135080"),
                    matchRow("서울특별시", "강남구", "역삼동", "", "700", "0", "언주로", "30", "0",
                             "개나리아파트", "135511"),
                    matchRow("서울특별시", "강남구", "역삼동", "", "701", "0", "언주로", "40", "0",
                             "진달래아파트", "135512"),
                });
        addRows(zipFolder, "ZIPGG.DBF",
                {
                    matchRow("경기도", "양평군", "양평읍", "양근리", "123", "", "양근로", "12", "3", "", "476801"),
                    matchRow("경기도", "양평군", "양평읍", "양근리", "123", "0", "양근로", "14", "0", "", "476802"),
                });
    }

    // Sets the outputs to "-" before the call, so a test can see whether a failed conversion wrote
    // to them. The program folder is passed; xRoadAddress finds the ZIPCODE folder under it.
    bool convert(const QString &address)
    {
        a1 = "-", a2 = "-", zip = "-";
        return xRoadAddress(program.path(), address, a1, a2, zip);
    }

    QString a1, a2, zip;
};

TEST_F(RoadAddress, ByLotNumber)
{
    // The key "강남구 역삼동 123 45" finds the row for 테헤란로 152. Its second number is "0", so no "-0" is
    // added. The second line is the rest of the address followed by town and building from the
    // table, and 135984 gets its dash.
    ASSERT_TRUE(convert("서울특별시 강남구 역삼1동 123-45 별빛빌딩 3층"));
    EXPECT_EQ(a1, "서울특별시 강남구 테헤란로 152");
    EXPECT_EQ(a2, "별빛빌딩 3층 (역삼동,별빛빌딩)");
    EXPECT_EQ(zip, "135-984");

    ASSERT_TRUE(convert("서울특별시 강남구 역삼동 123번지"));
    EXPECT_EQ(a1, "서울특별시 강남구 논현로 508-2");
    // There is no rest here, but the blank in front of the brackets stays.
    EXPECT_EQ(a2, " (역삼동)");
    EXPECT_EQ(zip, "135-080");

    ASSERT_TRUE(convert("경기도 양평군 양평읍 양근리 123번지"));
    EXPECT_EQ(a1, "경기도 양평군 양근로 14"); // KBU "0": no "-0"
    EXPECT_EQ(zip, "476-802");

    ASSERT_TRUE(convert("경기도 양평군 양평읍 양근리 123"));
    // Without 번지 the key ends at "123" and finds the row whose second lot number is empty, with
    // house number 12-3 instead of 14.
    EXPECT_EQ(a1, "경기도 양평군 양근로 12-3");
    EXPECT_EQ(zip, "476-801");
}

TEST_F(RoadAddress, LotKeyMustMatchWhole)
{
    // "양근리 12" begins "양근리 123"'s key but is another lot; "123-4" is not "123-45".
    for (const char *address : {"경기도 양평군 양평읍 양근리 12", "경기도 양평군 양평읍 양근리 1",
                                "서울특별시 강남구 역삼동 123-4", "서울특별시 강남구 역삼동 12번지"}) {
        // A false result here also needs the building-name attempt to find nothing, since that is
        // tried when the lot number fails.
        EXPECT_FALSE(convert(QString::fromUtf8(address))) << address;
        EXPECT_EQ(a1, "-");
        EXPECT_EQ(a2, "-");
        EXPECT_EQ(zip, "-");
    }
}

TEST_F(RoadAddress, ByBuildingName)
{
    // The address has no number, so the lot key finds nothing and the conversion goes on with "강남구
    // 역삼동" and 개나리. The name in the brackets comes from the table, so it is the full one even when
    // the user types just 진달래, as below.
    ASSERT_TRUE(convert("서울특별시 강남구 역삼동 개나리아파트 101동"));
    EXPECT_EQ(a1, "서울특별시 강남구 언주로 30");
    EXPECT_TRUE(a2.startsWith(" 101동 (")) << a2.toStdString();
    EXPECT_EQ(a2, " 101동 (역삼동,개나리아파트)");
    EXPECT_EQ(zip, "135-511");

    ASSERT_TRUE(convert("서울특별시 강남구 역삼동 진달래 202동 1203호"));
    EXPECT_EQ(a2, " 202동 1203호 (역삼동,진달래아파트)");

    EXPECT_FALSE(convert("서울특별시 강남구 역삼동 무궁화아파트 101동"));
    // The building exists, but in another town. The name must not match without its prefix, or the
    // address would move to a different place.
    EXPECT_FALSE(convert("서울특별시 강남구 논현동 개나리아파트 101동"));
    EXPECT_EQ(a1, "-");
}

TEST_F(RoadAddress, MissingProvinceTableLeavesTheAddressQuietly)
{
    // With no table for the province the conversion simply does not apply, so no message appears:
    // many users install a few provinces or none.
    EXPECT_FALSE(convert("부산광역시 해운대구 우동 1411"));
    EXPECT_FALSE(convert("인천광역시 남동구 구월동 1138"));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("\n").toStdString();
    EXPECT_EQ(a1, "-");
    EXPECT_EQ(zip, "-");

    // A table that is there but cannot be read is still told.
    QFile broken(zipFolder + "/ZIPBS.DBF");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a table");
    broken.close();
    EXPECT_FALSE(convert("부산광역시 해운대구 우동 1411"));
    // The list was empty before this call, so the one message belongs to the unreadable table. The
    // address stays as it was in this case too.
    EXPECT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(a1, "-");
}

// ---- the postal-code window's steps ---------------------------------------------------------

class PostTableSteps : public AddressTables {
protected:
    // The rows start with empty DDD and ETC, so whatever the tests find there was written by the
    // step under test. The table stays open for the steps; tests that read the file with
    // columnValues close it first.
    void SetUp() override
    {
        AddressTables::SetUp();
        makePostcode({
            postRow("110-031", "서울", "종로구", "청운동", "", "", ""),
            postRow("339-012", "세종", "", "조치원읍 원리", "12", "", ""),
            postRow("440-320", "경기", "수원시 장안구", "연무동", "", "", ""),
            postRow("427-010", "경기", "과천시", "중앙동", "", "", ""),
            postRow("712-010", "경북", "경산시", "중방동", "", "", ""),
        });
        table.setFolder(program.path());
        table.setTableName("POSTCODE.DBF");
        ASSERT_TRUE(table.open());
    }
    xbase::Dataset table;
};

TEST_F(PostTableSteps, RebuildWritesAreaCodesAndSearchTexts)
{
    std::vector<uint32_t> steps;
    // Order 0 is the record order. The callback gets record numbers, so they come as 1 to 5 here;
    // in code order they would not.
    ASSERT_TRUE(table.setOrder(0));
    QString error;
    ASSERT_TRUE(PostMainLogic::rebuild(table, [&](uint32_t r) { steps.push_back(r); }, &error)) << error.toStdString();
    EXPECT_EQ(steps, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    table.close();
    // The towns go before their provinces here too: 과천시 gets 02 although 수원시 gets 031, and 경산시
    // gets 053. 세종 gets 044 without a gugun.
    EXPECT_EQ(columnValues(program.path(), "POSTCODE.DBF", "DDD"), (QStringList{"02", "044", "031", "02", "053"}));
    EXPECT_EQ(columnValues(program.path(), "POSTCODE.DBF", "ETC"),
              (QStringList{"서울 종로구 청운동", "세종시 조치원읍 원리 12", "경기 수원시 장안구 연무동",
                           "경기 과천시 중앙동", "경북 경산시 중방동"}));
    // The progress display moves at the first row and at row 100 but not at 99, so a long rebuild
    // does not redraw for each row.
    EXPECT_TRUE(PostMainLogic::progressMovesAt(1));
    EXPECT_TRUE(PostMainLogic::progressMovesAt(100));
    EXPECT_FALSE(PostMainLogic::progressMovesAt(99));
}

TEST_F(PostTableSteps, RebuildOnAnEmptyTableDoesNothing)
{
    table.close();
    // The table has to be closed before its file is removed and made anew. The empty callback
    // passed below is acceptable because there is no row to report.
    QFile::remove(program.file("POSTCODE.DBF"));
    ASSERT_TRUE(createTable(program.path(), "POSTCODE.DBF").ok());
    ASSERT_TRUE(table.open());
    QString error;
    EXPECT_TRUE(PostMainLogic::rebuild(table, {}, &error)) << error.toStdString();
}

TEST_F(PostTableSteps, SaveNewChangeAndDelete)
{
    QString error;
    PostRecord r{"339-013", "세종", "", "연기면", "1-2", "044"};
    // The new row is added as record 6. ETC is not part of the PostRecord; save works it out from
    // the other fields.
    ASSERT_TRUE(PostMainLogic::save(table, AddressMode::New, r, false, &error)) << error.toStdString();
    EXPECT_EQ(table.recNo(), 6u);
    EXPECT_EQ(table.field("ETC").trimmed(), "세종시 연기면 1-2");

    // Change with automatic next row: the next one becomes current; at the last row it stays.
    ASSERT_TRUE(table.go(2));
    r = PostMainLogic::read(table);
    r.bunji = "13";
    // With the fourth argument true, save moves on after writing, from record 2 to 3. The changed
    // row is therefore no longer current, and the test has to go back to record 2 to read its ETC.
    ASSERT_TRUE(PostMainLogic::save(table, AddressMode::Change, r, true, &error));
    EXPECT_EQ(table.recNo(), 3u);
    ASSERT_TRUE(table.go(6));
    ASSERT_TRUE(PostMainLogic::save(table, AddressMode::Change, PostMainLogic::read(table), true, &error));
    EXPECT_EQ(table.recNo(), 6u);
    ASSERT_TRUE(table.go(2));
    EXPECT_EQ(table.field("ETC").trimmed(), "세종시 조치원읍 원리 13");

    // A text the table's code page cannot hold: refused, the new row taken back.
    const uint32_t before = table.recordCount();
    r.dong = QStringLiteral("원리 \U0001F600");
    // The row is added before its texts are written, so a failure halfway must undo the addition.
    // The count of codes afterwards has to equal the count from before the call.
    EXPECT_FALSE(PostMainLogic::save(table, AddressMode::New, r, false, &error));
    EXPECT_FALSE(error.isEmpty());
    table.close();
    EXPECT_EQ(columnValues(program.path(), "POSTCODE.DBF", "ZIPCODE").size(), int(before));
    ASSERT_TRUE(table.open());

    ASSERT_TRUE(table.go(1));
    ASSERT_TRUE(AddressTableLogic::deleteRow(table, &error));
    table.close();
    // Record 1 is gone and the others keep their order; 339-013, added above, is last, and the
    // refused row has left no trace.
    EXPECT_EQ(columnValues(program.path(), "POSTCODE.DBF", "ZIPCODE"),
              (QStringList{"339-012", "440-320", "427-010", "712-010", "339-013"}));
}

// ETC starts as "x", so both results must come from save. For this table the text is made of
// gugun, dong and dname: the province and 양근리 do not appear, and an empty dong leaves no double
// blank.
TEST_F(PostTableSteps, ZipTableSaveWritesItsSearchColumn)
{
    table.close();
    makeZipcode({zipRow("476-800", "경기도", "양평군", "양평읍", "양근로", "", "양근리", "031", "x")});
    xbase::Dataset zip;
    zip.setFolder(zipFolder);
    zip.setTableName("ZIPCODE.DBF");
    ASSERT_TRUE(zip.open());
    ZipRecord r = ZipMainLogic::read(zip);
    EXPECT_EQ(r.dname, "양근로");
    r.dname = "양근로1길";
    QString error;
    ASSERT_TRUE(ZipMainLogic::save(zip, AddressMode::Change, r, &error));
    r.dong = "";
    ASSERT_TRUE(ZipMainLogic::save(zip, AddressMode::New, r, &error));
    zip.close();
    EXPECT_EQ(columnValues(zipFolder, "ZIPCODE.DBF", "ETC"), (QStringList{"양평군 양평읍 양근로1길", "양평군 양근로1길"}));
}

} // namespace
