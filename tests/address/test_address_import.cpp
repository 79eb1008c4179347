// The road-name and matching imports over source files the tests write: what is loaded, the
// duplicate test, and that a missing, unreadable or malformed file, or a table in use,
// leaves every table as it was.
#include "AddressFixture.h"
#include "ZipImport.h"
#include "uLibDQ.h"

#include "WinPath.h"

using namespace dq;
using namespace addresstest;

namespace {

// Gives each test its own temporary program folder with an empty ZIPCODE folder, and an import
// source folder that appears when the first source file is written. The tests write sources, run
// an import, then read the tables back from disk.
class Imports : public ::testing::Test {
protected:
    void SetUp() override
    {
        zipFolder = program.path() + "/ZIPCODE";
        source = program.path() + "/SOURCE";
        QDir().mkpath(zipFolder);
    }

    // Thirteen road-name files; the first holds lines, the others one line each.
    void writeRoadFiles(const QStringList &firstLines)
    {
        // The names come from the importer, so the set is complete by its own measure. File i gets
        // postal code 600000 + i and district "시i", which keeps the addresses of the twelve
        // single-line files distinct.
        const QStringList names = ZipImport::roadFileNames();
        for (int i = 0; i < names.size(); ++i) {
            const QStringList lines = i == 0 ? firstLines
                                             : QStringList{roadLine(QStringLiteral("%1").arg(600000 + i), "강원도",
                                                                    QStringLiteral("시%1").arg(i), "", "중앙로", "", "")};
            program.write("SOURCE/우편번호/" + names[i], cp949Lines(lines));
        }
    }

    void writeMatchFiles()
    {
        // The Seoul table gets two lines that try out details: a numbered district "역삼1동", and a
        // lot number without a second part. The other provinces get one plain line bearing their
        // own province name, by which a test can tell that each file reached its table.
        for (const ZipImport::MatchSource &s : ZipImport::matchSources()) {
            QStringList lines;
            if (s.table == "ZIPSW.DBF")
                lines << matchLine("서울특별시", "강남구", "역삼1동", "", "123", "45", "테헤란로", "152", "0",
                                   "별빛빌딩", "135984")
                      << matchLine("서울특별시", "강남구", "역삼동", "", "700", "", "언주로", "30", "0",
                                   "개나리아파트", "135511");
            else
                lines << matchLine(s.province, "어느구", "어느동", "", "1", "0", "어느로", "1", "0", "", "100100");
            program.write("SOURCE/매칭자료/" + ZipImport::matchFileName(s.province), cp949Lines(lines));
        }
    }

    // ZIPCODE.DBF open as the window holds it.
    void openZipcode(const QList<Row> &rows)
    {
        // The rows are written and closed first; then the table is opened shared, which is the
        // state the import has to cope with and restore.
        addRows(zipFolder, "ZIPCODE.DBF", rows);
        ASSERT_TRUE(OpenTableZIPCODE(program.path(), table, false, false)) << xOpenTableMessage(table).toStdString();
    }

    QStringList zipEtcs() { return columnValues(zipFolder, "ZIPCODE.DBF", "ETC"); }

public:
    // Public because the spoil functions in the bad-file test reach these members through an
    // Imports reference, which C++ refuses for protected ones. The dataset is declared after the
    // folder and so is destroyed before it.
    dqtest::TempProgramFolder program;
    dqtest::MessageRecorder messages;
    QString zipFolder, source;
    xbase::Dataset table;
};

// A recognisable old row: if "옛구 옛길" is still there, the table was left alone; if it is gone, the
// table was replaced.
const QList<Row> kOldZipRows = {
    zipRow("999-999", "서울특별시", "옛구", "", "옛길", "", "", "02 ", "옛구 옛길"),
};

// Covers the whole successful path: progress calls, the state of the caller's dataset afterwards,
// and the rows loaded, in source order.
TEST_F(Imports, RoadImportLoadsEveryFileAndSkipsRepeatedAddresses)
{
    writeRoadFiles({
        roadLine("110050", "서울특별시", "종로구", "", "세종대로", "광화문빌딩", "세종로"),
        roadLine("110051", "서울특별시", "종로구", "", "세종대로", "광화문빌딩", "세종로"), // same address text
        roadLine("110052", "서울특별시", "종로구", "", "세종로1길", "", ""),
        roadLine("110053", "서울특별시", "종로구", "", "세종로", "", ""), // begins like the one before
        "",
        roadLine("476800", "경기도", "양평군", "양평읍", "양근로", "", "양근리"),
    });
    openZipcode(kOldZipRows);

    QStringList files;
    int lines = 0;
    ZipImportObserver observer;
    observer.file = [&](int n, int total, const QString &name) {
        files << QStringLiteral("%1/%2 %3").arg(n).arg(total).arg(name);
    };
    observer.line = [&](int) { ++lines; };
    QString error;
    ASSERT_TRUE(ZipImport::importRoad(source, table, observer, &error)) << error.toStdString();

    EXPECT_EQ(files.size(), 13);
    EXPECT_EQ(files.first(), "1/13 20120119_서울특별시.txt");
    // The line callback also counts the repeated and the empty line: six in the first file and one
    // in each of the other twelve.
    EXPECT_EQ(lines, 6 + 12);

    // Open shared again, on the postal-code order, at the last row.
    ASSERT_TRUE(table.isOpen());
    EXPECT_FALSE(table.exclusive());
    EXPECT_EQ(table.orderName(), "ZIPCODE");
    // The last file has index 12, so its code is 600012, stored with a hyphen as "600-012".
    EXPECT_EQ(table.field("ZIPCODE").trimmed(), "600-012");
    table.close();

    const QStringList etcs = zipEtcs();
    // Of the first file's six lines, the repeated address and the empty line are dropped, leaving
    // four.
    EXPECT_EQ(etcs.size(), 4 + 12);
    // The text is district, town and road, then the legal district and building in brackets. "종로구
    // 세종로" is kept although "종로구 세종로1길" begins with it, so the duplicate test has to compare whole
    // texts.
    EXPECT_EQ(etcs.mid(0, 4), (QStringList{"종로구 세종대로 (세종로,광화문빌딩)", "종로구 세종로1길", "종로구 세종로",
                                           "양평군 양평읍 양근로 (양근리)"}));
    EXPECT_FALSE(etcs.contains("옛구 옛길"));
    // The source has no area code; it follows from the province: 02 for Seoul, 031 for "경기도", and
    // 033 for "강원도" in the first of the single-line files.
    EXPECT_EQ(columnValues(zipFolder, "ZIPCODE.DBF", "DDD").mid(0, 5), (QStringList{"02", "02", "02", "031", "033"}));
}

TEST_F(Imports, RoadImportWithABadFileLeavesTheTableAsItWas)
{
    // Each case damages one file of an otherwise good set and names the start of the expected
    // message. The bad bytes in the code page case are a lead byte followed by a blank; that line
    // still has thirteen fields, so only its encoding can be refused.
    struct Case {
        const char *what;
        std::function<void(Imports &)> spoil;
        const char *messageStart;
    } cases[] = {
        {"missing", [](Imports &t) { QFile::remove(t.source + "/우편번호/20120119_대전광역시.txt"); }, "파일누락 : "},
        {"unreadable",
         [](Imports &t) {
             const QString p = t.source + "/우편번호/20120119_강원도.txt";
             QFile::remove(p);
             QDir().mkpath(p); // a folder where the file should be
         },
         "파일을 읽을 수 없습니다"},
        {"not code page 949",
         [](Imports &t) {
             t.program.write("SOURCE/우편번호/20120119_광주광역시.txt",
                             cp949Lines({roadLine("500000", "광주광역시", "북구", "", "중앙로", "", "")})
                                 + QByteArray("500001|1|\xc8 |x|x|x|x|x|x|x|x|x|x\r\n"));
         },
         "파일의 형식이 맞지 않습니다"},
        {"too few fields",
         [](Imports &t) {
             t.program.write("SOURCE/우편번호/20120119_광주광역시.txt", cp949Lines({"500000|1|광주광역시|북구"}));
         },
         "파일의 형식이 맞지 않습니다"},
        {"empty", [](Imports &t) { t.program.write("SOURCE/우편번호/20120119_광주광역시.txt", "\r\n"); },
         "파일에 자료가 없습니다"},
    };
    openZipcode(kOldZipRows);
    for (const Case &c : cases) {
        // Written anew in every round, because the folder is removed at the end of each and damage
        // from one case must not reach the next.
        writeRoadFiles({roadLine("110050", "서울특별시", "종로구", "", "세종대로", "", "")});
        c.spoil(*this);
        QString error;
        EXPECT_FALSE(ZipImport::importRoad(source, table, {}, &error)) << c.what;
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.messageStart))) << c.what << ": " << error.toStdString();
        // The caller's table must be open again after a refusal, since the next round passes the
        // same dataset.
        EXPECT_TRUE(table.isOpen()) << c.what;
        EXPECT_EQ(zipEtcs(), QStringList{"옛구 옛길"}) << c.what;
        QDir(source).removeRecursively();
    }
}

// A second shared open stands in for another user. The import has to refuse with its in-use text
// and give the caller back a shared, open table.
TEST_F(Imports, RoadImportRefusedWhileAnotherUserHasTheTable)
{
    writeRoadFiles({roadLine("110050", "서울특별시", "종로구", "", "세종대로", "", "")});
    openZipcode(kOldZipRows);
    xbase::Dataset other;
    ASSERT_TRUE(OpenTableZIPCODE(program.path(), other, false, false));
    QString error;
    EXPECT_FALSE(ZipImport::importRoad(source, table, {}, &error));
    EXPECT_EQ(error, ZipImport::roadInUseText());
    EXPECT_TRUE(table.isOpen());
    EXPECT_FALSE(table.exclusive());
    other.close();
    table.close();
    EXPECT_EQ(zipEtcs(), QStringList{"옛구 옛길"});
}

// Starts from two different old states, a Seoul table with an outdated row and a "ZIPGG.DBF" of
// foreign layout, and expects all the listed tables to be rebuilt.
TEST_F(Imports, MatchImportRemakesTheProvinceTablesFromTheTemplate)
{
    writeMatchFiles();
    addRows(zipFolder, "ZIPSW.DBF", {matchRow("서울특별시", "옛구", "옛동", "", "1", "0", "옛길", "1", "0", "", "999999")});
    // A province table with another layout is made anew with the template's columns.
    ASSERT_TRUE(xbase::Dataset::create(zipFolder, "ZIPGG.DBF", {{"OLD", 'C', 5, 0}}).ok());

    int filesTold = 0;
    ZipImportObserver observer;
    observer.file = [&](int, int total, const QString &) {
        ++filesTold;
        EXPECT_EQ(total, 16);
    };
    QString error;
    ASSERT_TRUE(ZipImport::importMatch(source, program.path(), observer, &error)) << error.toStdString();
    EXPECT_EQ(filesTold, 16);

    // The digit in "역삼1동" is dropped on loading, so both rows read "역삼동". The second row has no
    // second lot number, and its text ends after 700.
    EXPECT_EQ(columnValues(zipFolder, "ZIPSW.DBF", "ETC"), (QStringList{"강남구 역삼동 123 45", "강남구 역삼동 700"}));
    EXPECT_EQ(columnValues(zipFolder, "ZIPSW.DBF", "DONG"), (QStringList{"역삼동", "역삼동"}));
    for (const ZipImport::MatchSource &s : ZipImport::matchSources()) {
        xbase::Dataset t;
        t.setTableName(s.table);
        ASSERT_TRUE(OpenTableZipRegion(program.path(), t, false, false)) << s.table.toStdString();
        EXPECT_EQ(t.tagCount(), 1) << s.table.toStdString();
        // The old "ZIPGG.DBF" had only the column OLD, so finding KNAME proves it was created
        // again.
        EXPECT_GE(t.fieldIndex("KNAME"), 0) << s.table.toStdString();
        // The Seoul lines spell the province out instead of using s.province, hence the exception.
        if (s.table != "ZIPSW.DBF")
            EXPECT_EQ(t.field("SIDO").trimmed(), s.province) << s.table.toStdString();
    }
}

// Every source must be checked before the first table is emptied; old rows in two tables show
// whether that order holds.
TEST_F(Imports, MatchImportWithABadFileChangesNoTable)
{
    writeMatchFiles();
    addRows(zipFolder, "ZIPSW.DBF", {matchRow("서울특별시", "옛구", "옛동", "", "1", "0", "옛길", "1", "0", "", "999999")});
    addRows(zipFolder, "ZIPKW.DBF", {matchRow("강원도", "옛시", "옛동", "", "1", "0", "옛길", "1", "0", "", "999998")});
    // The last file of the list is broken: the first tables must not have been emptied.
    program.write("SOURCE/매칭자료/" + ZipImport::matchFileName("충북"), QByteArray("\xff\xfe|1|2\r\n"));
    QString error;
    EXPECT_FALSE(ZipImport::importMatch(source, program.path(), {}, &error));
    EXPECT_TRUE(error.startsWith("파일의 형식이 맞지 않습니다")) << error.toStdString();
    EXPECT_EQ(columnValues(zipFolder, "ZIPSW.DBF", "GUGUN"), QStringList{"옛구"});
    EXPECT_EQ(columnValues(zipFolder, "ZIPKW.DBF", "GUGUN"), QStringList{"옛시"});

    // A missing file is named with its path.
    QFile::remove(source + "/매칭자료/" + ZipImport::matchFileName("제주"));
    // The "충북" file is still broken at this point, so the message also shows that the missing file
    // is reported ahead of it.
    EXPECT_FALSE(ZipImport::importMatch(source, program.path(), {}, &error));
    EXPECT_TRUE(error.startsWith("파일누락 : ")) << error.toStdString();
    EXPECT_TRUE(error.contains(ZipImport::matchFileName("제주")));
    EXPECT_EQ(columnValues(zipFolder, "ZIPKW.DBF", "GUGUN"), QStringList{"옛시"});
}

// One table held open elsewhere must stop the import before any table is deleted, including those
// that are free.
TEST_F(Imports, MatchImportDoesNotDeleteATableInUse)
{
    writeMatchFiles();
    addRows(zipFolder, "ZIPSW.DBF", {matchRow("서울특별시", "옛구", "옛동", "", "1", "0", "옛길", "1", "0", "", "999999")});
    addRows(zipFolder, "ZIPGG.DBF", {matchRow("경기도", "옛시", "옛동", "", "1", "0", "옛길", "1", "0", "", "999997")});
    xbase::Dataset other;
    other.setTableName("ZIPGG.DBF");
    ASSERT_TRUE(OpenTableZipRegion(program.path(), other, false, false));
    QString error;
    EXPECT_FALSE(ZipImport::importMatch(source, program.path(), {}, &error));
    EXPECT_EQ(error, ZipImport::matchInUseText());
    other.close();
    EXPECT_EQ(columnValues(zipFolder, "ZIPGG.DBF", "GUGUN"), QStringList{"옛시"});
    // ZIPSW.DBF comes before ZIPGG.DBF in the list and was not emptied either.
    EXPECT_EQ(columnValues(zipFolder, "ZIPSW.DBF", "GUGUN"), QStringList{"옛구"});
}

// No "ZIPSW.DBF" is made here. It serves as the template for the other tables, so its absence has
// to stop the import, with its name in the message, before "ZIPKW.DBF" is touched.
TEST_F(Imports, MatchImportWithoutTemplateChangesNothing)
{
    writeMatchFiles();
    addRows(zipFolder, "ZIPKW.DBF", {matchRow("강원도", "옛시", "옛동", "", "1", "0", "옛길", "1", "0", "", "999998")});
    QString error;
    EXPECT_FALSE(ZipImport::importMatch(source, program.path(), {}, &error));
    EXPECT_TRUE(error.contains("ZIPSW.DBF")) << error.toStdString();
    EXPECT_EQ(columnValues(zipFolder, "ZIPKW.DBF", "GUGUN"), QStringList{"옛시"});
}

} // namespace
