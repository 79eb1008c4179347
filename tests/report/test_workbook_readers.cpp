/*
 * Checks that .xls and .xlsx files turn into the same kind of ExcelSheet, and that bad, oversized
 * or cancelled reads end in a specific error with no rows. Most .xlsx input is built in memory:
 * sheetXml wraps the rows, xlsxParts adds the workbook, relationships and optional strings and
 * styles, and writeZip packs them, while the .xls input comes from a fixture builder. Each file
 * then goes through readWorkbookFirstSheet, which fills either the sheet or the WorkbookError. The
 * later tests run ExcelImportLogic on top, covering its messages, its row callback and its date
 * handling.
 */
#include "BiffFixture.h"
#include "ExcelImportLogic.h"
#include "MessageRecorder.h"
#include "ExcelSheet.h"
#include "TestSupport.h"
#include "WorkbookReader.h"
#include "XlsReader.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

using namespace dq;

namespace {

// A failed ASSERT here leaves this helper only; the calling test goes on and fails at its own
// checks.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A hand-written .xlsx package: each part given as name and content.
void writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts)
{
    // Parts are written one at a time, each closed before the next is opened, and closing the
    // archive writes the directory that a reader needs to find them.
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto &[name, content] : parts) {
        QuaZipFile f(&zip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        f.write(content);
        f.close();
    }
    zip.close();
}

// The entry point of the package: a reader finds the workbook part through this relationship, not
// by a fixed path.
const QByteArray kRootRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";

// Returns the smallest set of parts that makes a readable workbook. Strings and styles get both a
// relationship and a part when given, and neither when empty, so a test names only what it needs.
QList<QPair<QString, QByteArray>> xlsxParts(const QByteArray &sheetXml, const QByteArray &sharedXml = {},
                                            const QByteArray &stylesXml = {}, bool date1904 = false)
{
    QByteArray rels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/data.xml"/>)";
    // The target starts with a slash and so counts from the package root, while the worksheet and
    // style targets are relative to the xl folder. The reader has to resolve both forms.
    if (!sharedXml.isEmpty())
        rels += R"(<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/xl/strings.xml"/>)";
    if (!stylesXml.isEmpty())
        rels += R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)";
    rels += "</Relationships>";
    QByteArray workbook =
        R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)";
    if (date1904)
        workbook += R"(<workbookPr date1904="1"/>)";
    // The first sheet has sheetId 3 and points to rId7, and the second points to an id with no
    // relationship. Reading works only if the first sheet is chosen by its place in the list and
    // the broken second one is left alone.
    workbook += R"(<sheets><sheet name="자료" sheetId="3" r:id="rId7"/><sheet name="other" sheetId="1" r:id="rId99"/></sheets></workbook>)";
    QList<QPair<QString, QByteArray>> parts{{"_rels/.rels", kRootRels},
                                            {"xl/workbook.xml", workbook},
                                            {"xl/_rels/workbook.xml.rels", rels},
                                            {"xl/worksheets/data.xml", sheetXml}};
    if (!sharedXml.isEmpty())
        parts.append({"xl/strings.xml", sharedXml});
    if (!stylesXml.isEmpty())
        parts.append({"xl/styles.xml", stylesXml});
    return parts;
}

// Wraps raw row XML without checking it, which lets a test pass in broken markup on purpose.
QByteArray sheetXml(const QByteArray &rows)
{
    return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + rows
           + "</sheetData></worksheet>";
}

} // namespace

// Guards the committed fixture and the reader together: the file must equal what the builder
// produces byte for byte, and must read as the expected cells.
TEST(XlsReader, ReadsTheHandCraftedBiff8Fixture)
{
    const QByteArray built = dqtest::koreanFixtureXls();
    // Writing happens before the comparison, so a run with the variable set to 1 refreshes the
    // file and then checks it.
    if (qEnvironmentVariableIntValue("DQ_WRITE_FIXTURES") == 1)
        writeFile(dqtest::koreanFixturePath(), built);
    QFile committed(dqtest::koreanFixturePath());
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly)) << "missing fixture; run with DQ_WRITE_FIXTURES=1";
    EXPECT_EQ(committed.readAll(), built) << "fixture and builder disagree; run with DQ_WRITE_FIXTURES=1";

    // The format is also asked for on its own, so a wrong guess shows up apart from a reading
    // error.
    EXPECT_EQ(sniffWorkbookFormat(dqtest::koreanFixturePath()), WorkbookFormat::Xls);
    ExcelSheet sheet;
    WorkbookError error;
    ASSERT_TRUE(readWorkbookFirstSheet(dqtest::koreanFixturePath(), &sheet, &error)) << error.text.toStdString();
    EXPECT_EQ(sheet.name, QStringLiteral("고객"));
    ASSERT_EQ(sheet.rows.size(), 4);
    EXPECT_EQ(sheet.columnCount(), 3);
    const QList<QStringList> expected{
        {QStringLiteral("성명"), QStringLiteral("금액"), QStringLiteral("메모")},
        {QStringLiteral("홍길동"), "1234.5", "ABC"},
        {QStringLiteral("김철수"), "42", QStringLiteral("한글 라벨")},
        {QStringLiteral("홍길동"), "1012345678", ""},
    };
    // The short last row is covered too: asking for a cell it doesn't hold a value for gives an
    // empty text.
    for (int r = 0; r < expected.size(); ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(sheet.text(r, c), expected[r][c]) << r << "," << c;
    // The texts alone can't tell 1234.5 as a number from 1234.5 as a string, so the kinds are
    // checked as well.
    EXPECT_EQ(sheet.cell(1, 1).kind, ExcelCell::Kind::Number);
    EXPECT_EQ(sheet.cell(1, 0).kind, ExcelCell::Kind::Text);
}

// Puts one cell of every supported type into a single sheet and compares the texts they come out
// as.
TEST(XlsxReader, ReadsSharedInlineNumberBooleanAndDateCells)
{
    dqtest::TempProgramFolder tmp;
    const QString path = tmp.file("in.xlsx");
    // The second string is split into two formatted runs that must be joined, plus a phonetic run
    // that must be left out. In the third, _x000D_ stands for a carriage return, and _x005F_ for
    // an underscore, so what follows it stays the literal _x0041_ and isn't decoded again.
    const QByteArray shared =
        R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">)"
        R"(<si><t>성명</t></si>)"
        R"(<si><r><rPr><b/></rPr><t>홍</t></r><r><t xml:space="preserve">길동 </t></r><rPh sb="0" eb="1"><t>ホン</t></rPh></si>)"
        R"(<si><t>줄_x000D_바꿈 &amp; _x005F_x0041_</t></si></sst>)";
    // A cell's s attribute counts in cellXfs. The cellStyleXfs entry in front is a trap: counting
    // it would shift the indexes by one, and s="1" would find the general format instead of date
    // format 14.
    const QByteArray styles =
        R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="yyyy&quot;년&quot; mm&quot;월&quot;"/><numFmt numFmtId="165" formatCode="0.00E+00"/></numFmts>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
        R"(<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="22"/></cellXfs></styleSheet>)";
    // Row 2 is left out and must come back as an empty row so that later rows keep their numbers.
    // In row 4 the first two cells have no reference and take columns 0 and 1, while IW is column
    // index 256, one past IV.
    const QByteArray rows =
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><t>메모</t></is></c></row>)"
        R"(<row r="3"><c r="A3" t="s"><v>1</v></c><c r="B3"><v>01012345678</v></c><c r="C3" t="s"><v>2</v></c>)"
        R"(<c r="D3" t="b"><v>1</v></c><c r="E3" s="1"><v>45322</v></c><c r="F3" s="2"><v>45322</v></c>)"
        R"(<c r="G3" s="3"><v>1.5E-3</v></c><c r="H3" s="4"><v>45322.5</v></c><c r="I3" t="str"><f>A1</f><v>계산</v></c>)"
        R"(<c r="J3" t="e"><v>#N/A</v></c></row>)"
        R"(<row r="4"><c t="inlineStr"><is><t>x</t></is></c><c><v>7</v></c><c r="IW4"><v>99</v></c></row>)";
    writeZip(path, xlsxParts(sheetXml(rows), shared, styles));

    ExcelSheet sheet;
    WorkbookError error;
    ASSERT_TRUE(readWorkbookFirstSheet(path, &sheet, &error)) << error.text.toStdString();
    EXPECT_EQ(sheet.name, QStringLiteral("자료"));
    ASSERT_EQ(sheet.rows.size(), 4);
    EXPECT_EQ(sheet.text(0, 0), QStringLiteral("성명"));
    EXPECT_EQ(sheet.text(0, 1), "");
    EXPECT_EQ(sheet.text(0, 2), QStringLiteral("메모"));
    EXPECT_TRUE(sheet.rows[1].isEmpty()); // row 2 is missing in the file
    EXPECT_EQ(sheet.text(2, 0), QStringLiteral("홍길동 ")) << "phonetic run left out";
    EXPECT_EQ(sheet.text(2, 1), "1012345678") << "a number never shows an exponent";
    EXPECT_EQ(sheet.text(2, 2), QStringLiteral("줄\r바꿈 & _x0041_"));
    EXPECT_EQ(sheet.text(2, 3), "TRUE");
    // Serial 45292 is 2024-01-01, so 45322, thirty days later, is 2024-01-31.
    EXPECT_EQ(sheet.text(2, 4), "2024-01-31");
    EXPECT_EQ(sheet.cell(2, 4).kind, ExcelCell::Kind::Date);
    EXPECT_EQ(sheet.text(2, 5), "2024-01-31") << "custom date format";
    EXPECT_EQ(sheet.text(2, 6), "0.0015") << "scientific format is not a date";
    // The fraction .5 is half a day, hence noon. Format 22 shows date and time, so the time is
    // kept.
    EXPECT_EQ(sheet.text(2, 7), "2024-01-31 12:00:00");
    EXPECT_EQ(sheet.text(2, 8), QStringLiteral("계산")) << "formula gives its cached value";
    EXPECT_EQ(sheet.text(2, 9), "#N/A");
    EXPECT_EQ(sheet.text(3, 0), "x") << "cells without references follow each other";
    EXPECT_EQ(sheet.text(3, 1), "7");
    EXPECT_EQ(sheet.rows[3].size(), 2) << "columns past IV are not kept";
}

// With date1904 set, serial 0 is the first of January 1904 and each whole number adds a day. The
// flag has to get from the workbook part to the sheet's date cells.
TEST(XlsxReader, Date1904Workbooks)
{
    dqtest::TempProgramFolder tmp;
    const QString path = tmp.file("d.xlsx");
    const QByteArray styles =
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
    writeZip(path, xlsxParts(sheetXml(R"(<row r="1"><c r="A1" s="1"><v>0</v></c><c r="B1" s="1"><v>1</v></c></row>)"), {},
                             styles, true));
    ExcelSheet sheet;
    WorkbookError error;
    ASSERT_TRUE(readWorkbookFirstSheet(path, &sheet, &error));
    EXPECT_EQ(sheet.text(0, 0), "1904-01-01");
    EXPECT_EQ(sheet.text(0, 1), "1904-01-02");
}

// Separates the error kinds: content that is no workbook, a workbook that is damaged, and a file
// that isn't there. A caller can pick its message by kind, so the distinction matters and not just
// the failure.
TEST(WorkbookReader, RefusesWhatIsNoWorkbook)
{
    dqtest::TempProgramFolder tmp;
    struct Case {
        const char *name;
        QByteArray bytes;
        WorkbookError::Kind kind;
    };
    QByteArray brokenXls = dqtest::koreanFixtureXls();
    // The first 700 bytes are enough for the file to be recognised as a workbook, so the fault
    // found later is reported as Damaged and not as NotAWorkbook.
    brokenXls.truncate(700);
    QByteArray badSheet;
    // The zip case has the four signature bytes followed by filler. The explicit length 4 keeps
    // the QByteArray to exactly those bytes.
    const QList<Case> cases{
        {"text.xls", "성명,금액\r\n", WorkbookError::Kind::NotAWorkbook},
        {"empty.xlsx", "", WorkbookError::Kind::NotAWorkbook},
        {"cut.xls", brokenXls, WorkbookError::Kind::Damaged},
        {"zipcut.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(40, 'x'), WorkbookError::Kind::Damaged},
    };
    for (const Case &c : cases) {
        tmp.write(c.name, c.bytes);
        ExcelSheet sheet;
        WorkbookError error;
        EXPECT_FALSE(readWorkbookFirstSheet(tmp.file(c.name), &sheet, &error)) << c.name;
        EXPECT_EQ(error.kind, c.kind) << c.name;
        EXPECT_FALSE(error.text.isEmpty()) << c.name;
        // A failed read must hand back no partial rows, whichever way it failed.
        EXPECT_TRUE(sheet.rows.isEmpty()) << c.name;
    }
    ExcelSheet sheet;
    WorkbookError error;
    EXPECT_FALSE(readWorkbookFirstSheet(tmp.file("missing.xlsx"), &sheet, &error));
    EXPECT_EQ(error.kind, WorkbookError::Kind::NotFound);

    // A zip that is no workbook, and workbooks with broken parts.
    writeZip(tmp.file("other.xlsx"), {{"readme.txt", "hello"}});
    EXPECT_FALSE(readWorkbookFirstSheet(tmp.file("other.xlsx"), &sheet, &error));
    EXPECT_EQ(error.kind, WorkbookError::Kind::NotAWorkbook);
    // The c element is not closed before its row ends, so the XML is not well formed although the
    // package around it is intact.
    writeZip(tmp.file("badxml.xlsx"), xlsxParts(sheetXml("<row><c><v>1</v></row>")));
    EXPECT_FALSE(readWorkbookFirstSheet(tmp.file("badxml.xlsx"), &sheet, &error));
    EXPECT_EQ(error.kind, WorkbookError::Kind::Damaged);
    // The cell asks for shared string 5 while the table holds one. The index must be refused as
    // damage instead of being read past the end of the list.
    writeZip(tmp.file("badindex.xlsx"),
             xlsxParts(sheetXml(R"(<row r="1"><c r="A1" t="s"><v>5</v></c></row>)"),
                       R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>a</t></si></sst>)"));
    EXPECT_FALSE(readWorkbookFirstSheet(tmp.file("badindex.xlsx"), &sheet, &error));
    EXPECT_EQ(error.kind, WorkbookError::Kind::Damaged);
}

namespace {

// Sets the unpacked size that a zip's local header and directory give for `part`.
void declareSize(const QString &zipPath, const QByteArray &part, quint32 size)
{
    // Edits the archive in place; the length of the file doesn't change because four bytes replace
    // four bytes in each header.
    QFile f(zipPath);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    // The part's name follows 30 fixed bytes in its local header and 46 in its directory entry.
    // The first occurrence in the file belongs to the local header and the last to the directory,
    // which stands at the end.
    const qsizetype local = b.indexOf(part) - 30;
    const qsizetype central = b.lastIndexOf(part) - 46;
    // Fails if the name was found just once or not at all, before bytes at wrong offsets are
    // overwritten.
    ASSERT_GT(central, local);
    // The unpacked size lies 22 bytes into the local header and 24 into the directory entry,
    // lowest byte first: 200 is written as C8 00 00 00, and 480 MiB as 00 00 00 1E.
    for (const qsizetype at : {local + 22, central + 24})
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(size >> (8 * i));
    // readAll left the position at the end, so without the seek the changed bytes would be
    // appended as a second copy.
    f.seek(0);
    f.write(b);
}

} // namespace

// Workbooks that would unpack or expand beyond what is read are refused from their
// directory and dimensions, before the sheet is unpacked, naming the file; a part that
// unpacks past its declared size is cut off there.
TEST(XlsxReader, BombsAndOversizedSheetsAreRefusedBeforeUnpacking)
{
    dqtest::TempProgramFolder tmp;
    // One ordinary cell, so the sheets are valid apart from the size they claim or the padding
    // they carry.
    const QByteArray rows = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";
    struct Case {
        const char *name;
        QByteArray sheet;
        quint32 declared; // 0: as written
        WorkbookError::Kind kind = WorkbookError::Kind::TooLarge;
    };
    // The second size is 2 to the power 31, which would turn negative in a signed 32-bit integer.
    // The blanks case really holds 40 MiB that pack down to very little. The dimension case is
    // short but claims 50 columns (A to AX) by 1,048,576 rows, over 52 million cells.
    const QList<Case> cases{
        {"declares480m.xlsx", sheetXml(rows), 480u << 20},
        {"declares2g.xlsx", sheetXml(rows), 0x80000000u},
        {"blanks.xlsx", sheetXml(rows + QByteArray(40 << 20, ' ')), 0},
        {"dimension.xlsx",
         R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
         R"(<dimension ref="A1:AX1048576"/><sheetData>)" + rows + "</sheetData></worksheet>",
         0},
        // Unpacking stops at the declared size: the sheet ends cut off, as damage.
        {"lies.xlsx", sheetXml(rows + QByteArray(1 << 20, ' ')), 200, WorkbookError::Kind::Damaged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tmp.file(c.name);
        writeZip(path, xlsxParts(c.sheet));
        // Zero leaves the true size in the headers, so those cases are judged by their real length
        // or their dimension.
        if (c.declared)
            declareSize(path, "xl/worksheets/data.xml", c.declared);
        // Shows that the size of the file on disk gives no warning: the limit has to come from
        // what the file would unpack to.
        EXPECT_LT(QFileInfo(path).size(), 1 << 20) << "a small file";
        ExcelSheet sheet;
        WorkbookError error;
        int calls = 0;
        WorkbookReadOptions options;
        // The callback returns true on every call, so the read can't end as cancelled; it just
        // counts how often progress was reported.
        options.progress = [&calls](qint64, qint64) { return ++calls > 0; };
        EXPECT_FALSE(readWorkbookFirstSheet(path, &sheet, &error, options));
        EXPECT_EQ(error.kind, c.kind) << error.text.toStdString();
        if (c.kind == WorkbookError::Kind::TooLarge)
            EXPECT_TRUE(error.text.contains(c.name)) << error.text.toStdString();
        EXPECT_TRUE(sheet.rows.isEmpty());
        EXPECT_EQ(calls, 0) << "refused before rows were read";
    }

    // Through the import: the message names the file, nothing is loaded.
    dqtest::MessageRecorder messages;
    ExcelImportLogic logic;
    EXPECT_FALSE(logic.load(tmp.file("declares480m.xlsx")));
    // After a refused load the logic holds no sheet, and the kind of error can still be asked for.
    EXPECT_FALSE(logic.loaded());
    EXPECT_EQ(logic.lastReadError(), WorkbookError::Kind::TooLarge);
    ASSERT_EQ(logic.told().size(), 1);
    EXPECT_TRUE(logic.told()[0].startsWith("엑셀 파일이 너무 커서 읽지 않았습니다.")) << logic.told()[0].toStdString();
    EXPECT_TRUE(logic.told()[0].contains("declares480m.xlsx"));
    // The import logic collects its messages in told() and leaves showing them to its user, so the
    // recorder must stay empty.
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A big sheet is read as it unpacks, telling how far it got, and stops when told to.
TEST(XlsxReader, BigSheetsReportProgressAndCanBeCancelled)
{
    dqtest::TempProgramFolder tmp;
    QByteArray rows;
    constexpr int kRows = 20000;
    // One arg call replaces every %1 in the pattern, so row number, references, text and value all
    // agree.
    for (int r = 1; r <= kRows; ++r)
        rows += QStringLiteral(R"(<row r="%1"><c r="A%1" t="inlineStr"><is><t>이름%1</t></is></c><c r="B%1"><v>%1</v></c></row>)")
                    .arg(r)
                    .toUtf8();
    // Kept in a variable because its length is what the progress totals are compared with:
    // progress counts unpacked bytes of the sheet, not rows and not bytes on disk.
    const QByteArray xml = sheetXml(rows);
    const QString path = tmp.file("big.xlsx");
    writeZip(path, xlsxParts(xml));

    QList<std::pair<qint64, qint64>> reports;
    WorkbookReadOptions options;
    options.progress = [&reports](qint64 done, qint64 total) {
        reports.append({done, total});
        return true;
    };
    ExcelSheet sheet;
    WorkbookError error;
    ASSERT_TRUE(readWorkbookFirstSheet(path, &sheet, &error, options)) << error.text.toStdString();
    EXPECT_EQ(sheet.rows.size(), kRows);
    EXPECT_EQ(sheet.text(kRows - 1, 0), QStringLiteral("이름%1").arg(kRows));
    // Asks for at least one report per 512 rows: 20000 / 512 gives 39. More reports are allowed.
    ASSERT_GE(reports.size(), kRows / 512);
    // Progress may repeat a value but must not go back, or a progress bar would jump.
    for (qsizetype i = 1; i < reports.size(); ++i)
        EXPECT_GE(reports[i].first, reports[i - 1].first);
    // The last report has to reach the total exactly, so a display driven by it ends at full.
    EXPECT_EQ(reports.back().first, xml.size());
    EXPECT_EQ(reports.back().second, xml.size());

    int calls = 0;
    // Returns true twice and false on the third call, which is the request to stop.
    options.progress = [&calls](qint64, qint64) { return ++calls < 3; };
    EXPECT_FALSE(readWorkbookFirstSheet(path, &sheet, &error, options));
    EXPECT_EQ(error.kind, WorkbookError::Kind::Cancelled);
    EXPECT_TRUE(error.text.contains("big.xlsx"));
    // The sheet still held 20000 rows from the first read, so this also shows that a cancelled
    // read clears what the caller passed in.
    EXPECT_TRUE(sheet.rows.isEmpty());
    // Exactly three: once told to stop, the reader doesn't ask again.
    EXPECT_EQ(calls, 3);

    dqtest::MessageRecorder messages;
    ExcelImportLogic logic;
    // The callback in `options` still refers to this counter. Without the reset it would already
    // stand at 3 and the load would be cancelled on its first report.
    calls = 0;
    EXPECT_FALSE(logic.load(path, options));
    EXPECT_EQ(logic.lastReadError(), WorkbookError::Kind::Cancelled);
    EXPECT_TRUE(logic.told().isEmpty()) << "a cancelled read tells nothing";
    EXPECT_TRUE(messages.messages.isEmpty());
}

// Covers the small conversions the readers depend on: number to text, column index to letters and
// back, and date serial to text.
TEST(ExcelSheet, NumberTextsAndColumnNames)
{
    // Numbers come out in plain decimals. Minus zero loses its sign, the sum 0.1 + 0.2 is rounded
    // to hide its binary remainder, and 1e20, too large for a 64-bit integer, is still written in
    // full.
    const QList<QPair<double, QString>> numbers{{0, "0"},       {-0.0, "0"},          {42, "42"},
                                                {1234.5, "1234.5"}, {1012345678, "1012345678"},
                                                {0.1 + 0.2, "0.3"}, {1e20, "100000000000000000000"},
                                                {-2.5e-7, "-0.00000025"}};
    for (const auto &[n, text] : numbers)
        EXPECT_EQ(excelNumberText(n), text) << n;
    EXPECT_EQ(excelColumnName(0), "A");
    EXPECT_EQ(excelColumnName(25), "Z");
    EXPECT_EQ(excelColumnName(26), "AA");
    // Column letters have no zero digit: AN is 1 * 26 + 14 = 40 counted from one, so index 39
    // counted from zero.
    EXPECT_EQ(excelColumnName(39), "AN");
    EXPECT_EQ(excelColumnName(255), "IV");
    EXPECT_EQ(excelColumnOfReference(u"IV12"), 255);
    // Letters are taken in either case, and a reference without letters gives -1, which can't be
    // mistaken for column A.
    EXPECT_EQ(excelColumnOfReference(u"b7"), 1);
    EXPECT_EQ(excelColumnOfReference(u"12"), -1);
    // Excel's 1900 calendar counts a 29 February 1900 that did not exist, as serial 60. So 59 is
    // 28 February and 61 is 1 March, and dates from there on need a correction of one day.
    EXPECT_EQ(excelSerialText(59, ExcelDateKind::Date, false), "1900-02-28");
    EXPECT_EQ(excelSerialText(61, ExcelDateKind::Date, false), "1900-03-01");
    // As a time, only the fraction counts: 0.75 * 24 hours is 18:00.
    EXPECT_EQ(excelSerialText(45322.75, ExcelDateKind::Time, false), "18:00:00");
}

// A real date cell reaches every import's routine in the program's date form, as a text cell
// holding a date does; a text that names no real day is refused by the routine and counted.
TEST(ExcelImportDates, DateCellsComeInTheProgramsFormAndNoDatesAreCounted)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    const QString path = tmp.file("book.xlsx");
    const QByteArray styles =
        R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="22"/></cellXfs></styleSheet>)";
    // Rows 2, 3 and 7 hold real date cells, row 4 a date as text, and rows 5 and 6 texts naming
    // month 13 and 30 February. The letters in column B tell which rows were stored.
    const QByteArray rows =
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>일자</t></is></c><c r="B1" t="inlineStr"><is><t>적요</t></is></c></row>)"
        R"(<row r="2"><c r="A2" s="2"><v>45418</v></c><c r="B2" t="inlineStr"><is><t>a</t></is></c></row>)"
        R"(<row r="3"><c r="A3" s="1"><v>45419</v></c><c r="B3" t="inlineStr"><is><t>b</t></is></c></row>)"
        R"(<row r="4"><c r="A4" t="inlineStr"><is><t>2024-05-08</t></is></c><c r="B4" t="inlineStr"><is><t>c</t></is></c></row>)"
        R"(<row r="5"><c r="A5" t="inlineStr"><is><t>2023.13.01</t></is></c><c r="B5" t="inlineStr"><is><t>d</t></is></c></row>)"
        R"(<row r="6"><c r="A6" t="inlineStr"><is><t>2026.02.30</t></is></c><c r="B6" t="inlineStr"><is><t>e</t></is></c></row>)"
        R"(<row r="7"><c r="A7" s="2"><v>45419.75</v></c><c r="B7" t="inlineStr"><is><t>f</t></is></c></row>)";
    writeZip(path, xlsxParts(sheetXml(rows), {}, styles));

    QStringList stored;
    ExcelImportLogic logic;
    // Plays the part of an import's row routine and answers through `answer`: "B" has the row
    // counted as a bad date, while "N" has it counted as processed. A refused row must return
    // before anything is stored.
    logic.setRowCallback(
        [&](void *, const QString &, const TExcelCells &cells, QString &answer) {
            QString date;
            if (!xImportDate(cells[0], &date)) {
                answer = "B";
                return;
            }
            stored << date + " " + cells[1];
            answer = "N";
        },
        nullptr);
    ASSERT_TRUE(logic.load(path));
    // Row indexes count from 0 with the heading row as 0, so index 1 is sheet row 2. Its format
    // includes a time, but serial 45418 has no fraction, so the date stands alone.
    EXPECT_EQ(ExcelImportLogic::cellsOfRow(logic.sheet(), 1)[0], "2024.05.06");
    // The cell keeps its time at this stage; xImportDate drops it later, which is why the stored
    // entry for f is just 2024.05.07.
    EXPECT_EQ(ExcelImportLogic::cellsOfRow(logic.sheet(), 6)[0], "2024.05.07 18:00:00");
    ASSERT_TRUE(logic.save(ExcelImportMode::Skip));
    EXPECT_EQ(stored, (QStringList{"2024.05.06 a", "2024.05.07 b", "2024.05.08 c", "2024.05.07 f"}));
    // The two impossible dates. The heading 일자 is no date either, so a count of 2 also shows that
    // the first row wasn't passed to the routine.
    EXPECT_EQ(logic.counts().badDates, 2);
    EXPECT_EQ(logic.counts().processed(), 4);
    EXPECT_TRUE(logic.told().last().contains(QStringLiteral("날짜가 잘못되어(없는 날짜) 제외된 자료가 2개 있습니다.")))
        << logic.told().last().toStdString();
}

// An empty cell and an unfilled date mask are accepted as no date; a text that names no real day
// is refused. Separators may be dots, dashes or slashes, and the result is padded, so 2024-5-6
// becomes 2024.05.06.
TEST(ExcelImportDates, ImportDateTakesTheKnownFormsAndRefusesDaysThatDoNotExist)
{
    const struct {
        const char *cell;
        bool ok;
        const char *date;
    } cases[] = {
        {"", true, ""},           {"    .  .  ", true, ""},        {"2024.05.06", true, "2024.05.06"},
        {"2024-5-6", true, "2024.05.06"}, {"2024/05/06", true, "2024.05.06"}, {"2024.05.06 13:00:00", true, "2024.05.06"},
        {"2023.13.01", false, ""}, {"2026.02.30", false, ""},      {"어제", false, ""},
    };
    for (const auto &c : cases) {
        // Starts with a value that no case expects, so the check below proves that the routine
        // writes its output every time, with an empty text when it refuses.
        QString date = "x";
        EXPECT_EQ(xImportDate(QString::fromUtf8(c.cell), &date), c.ok) << c.cell;
        EXPECT_EQ(date, QString::fromUtf8(c.date)) << c.cell;
    }
}
