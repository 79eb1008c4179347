// The scratch file ZORVIN.TXT: record layout byte for byte, preview pages, Excel rows.
#include "Cp949.h"
#include "PrtFileCanvas.h"
#include "ReportTestSupport.h"
#include "ScratchFile.h"
#include "TestSupport.h"
#include "WinPath.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Checks the fixed-size record format that preview and Excel output share, from the packing
// functions up to whole files. PreviewCanvas and ExcelCanvas are driven as a report would drive
// them, with begin, then content, then end. The result is read back as raw bytes through piece(),
// or through PreviewPages and ScratchFileReader. Damaged input, oversized items and paths that
// cannot be created are covered as well.
QByteArray reportScratchReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The piece p of record r of a file's bytes.
QByteArray piece(const QByteArray &file, int r, int p)
{
    // Pieces lie 251 bytes apart and records 9 x 251 = 2259. The length is read as unsigned
    // because a plain char may be signed and would turn 250 into a negative number.
    const qsizetype at = qsizetype(r) * 2259 + qsizetype(p) * 251;
    const int len = static_cast<unsigned char>(file[at]);
    return file.mid(at + 1, len);
}

TEST(ScratchFile, RecordLayoutIsNinePiecesOfOneLengthByteAnd250Bytes)
{
    EXPECT_EQ(kScratchRecordSize, 2259);
    const QByteArray kor = dq::cp949::encode(QStringLiteral("가나"));
    const QByteArray rec = xScratchRecord({kor, "abc"});
    ASSERT_EQ(rec.size(), 2259);
    QByteArray expected(2259, '\0');
    expected[0] = 4;
    expected.replace(1, 4, kor);
    // The second piece starts here: its length byte at 251, its text from 252.
    expected[251] = 3;
    expected.replace(252, 3, "abc");
    EXPECT_EQ(rec, expected);
}

TEST(ScratchFile, PreviewFileHoldsMarksAndLinesCutOnACharacterBoundary)
{
    dqtest::TempProgramFolder folder;
    const QString path = xScratchFilePath();
    EXPECT_EQ(path, folder.path() + "/DOC/ZORVIN.TXT");

    // 'A' then 125 Korean syllables: 251 bytes; 250 would split the last syllable.
    const QString tooLong = "A" + QString(125, QChar(0xAC00));
    PreviewCanvas canvas(path);
    ASSERT_TRUE(canvas.begin()); // creates DOC
    canvas.text({PrtTextOp::Kind::Text, 1, 1, QStringLiteral("#B14굵게#L 보통")});
    // The Dots kind keeps markup as plain text, while the Text kind above has #B14 and #L replaced
    // by 4 and 2 blanks.
    canvas.text({PrtTextOp::Kind::Dots, 2, 1, QStringLiteral("#B14그대로#L")});
    canvas.newPage();
    canvas.text({PrtTextOp::Kind::Text, 1, 1, tooLong});
    ASSERT_TRUE(canvas.end());

    const QByteArray file = reportScratchReadAll(path);
    ASSERT_EQ(file.size(), 6 * 2259);
    EXPECT_EQ(piece(file, 0, 0), ".TopPage");
    EXPECT_EQ(piece(file, 1, 0), dq::cp949::encode(QStringLiteral("    굵게   보통")));
    EXPECT_EQ(piece(file, 2, 0), dq::cp949::encode(QStringLiteral("#B14그대로#L")));
    EXPECT_EQ(piece(file, 3, 0), ".NewPage");
    // 1 + 124 x 2 = 249: the last syllable would end at byte 251, so it is dropped whole.
    EXPECT_EQ(piece(file, 4, 0).size(), 249);
    EXPECT_EQ(piece(file, 5, 0), ".EndPage");
    // Unused pieces and bytes are zero.
    EXPECT_EQ(file.mid(1 + 8, 2259 - 9), QByteArray(2259 - 9, '\0'));
    for (int p = 1; p < 9; ++p)
        EXPECT_TRUE(piece(file, 1, p).isEmpty());

    PreviewPages pages;
    ASSERT_TRUE(pages.load(path));
    EXPECT_EQ(pages.pageCount(), 2);
    EXPECT_EQ(pages.page(1), (QStringList{QStringLiteral("    굵게   보통"), QStringLiteral("#B14그대로#L")}));
    EXPECT_EQ(pages.page(2), QStringList{"A" + QString(124, QChar(0xAC00))});
    EXPECT_TRUE(pages.page(3).isEmpty());
    EXPECT_TRUE(pages.page(0).isEmpty());
}

TEST(ScratchFile, ReaderToleratesDamage)
{
    dqtest::TempProgramFolder folder;
    QByteArray rec = xScratchRecord({"abc"});
    rec[0] = char(0xFF); // a length byte past 250
    QByteArray file = rec + xScratchRecord({".NewPage"}) + QByteArray(100, 'x'); // and a torn tail
    folder.write("z.txt", file);
    ScratchFileReader r;
    ASSERT_TRUE(r.open(folder.file("z.txt")));
    // The 100-byte tail is shorter than a record and is not counted.
    EXPECT_EQ(r.recordCount(), 2);
    // The length 255 is held to the 250 bytes a piece has, so the zero bytes behind "abc" are
    // returned too.
    EXPECT_EQ(r.firstPiece(0).size(), 250);
    EXPECT_TRUE(r.isPageMark(1));
    EXPECT_TRUE(r.firstPiece(5).isEmpty());
    EXPECT_FALSE(r.open(folder.file("missing.txt")));
    EXPECT_FALSE(r.errorString().isEmpty());
}

TEST(ScratchFile, ExcelItemsArePackedSoThatNoItemSpansTwoPieces)
{
    // 100-byte items: two and their "||" make 204 bytes; a third would reach 306.
    const QStringList items{QString(100, 'a'), QString(100, 'b'), QString(100, 'c'), QStringLiteral("끝")};
    // Starts at -1, so the 0 below shows that the count is set even when nothing is dropped.
    int dropped = -1;
    const QList<QByteArray> pieces = xScratchPackItems(items, &dropped);
    EXPECT_EQ(dropped, 0);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0], QByteArray(100, 'a') + "||" + QByteArray(100, 'b') + "||");
    EXPECT_EQ(pieces[1], QByteArray(100, 'c') + "||" + dq::cp949::encode(QStringLiteral("끝")) + "||");

    // A piece is closed when the next item would make it 250 bytes or longer: 246 + 2 + 2.
    const QList<QByteArray> edge = xScratchPackItems({QString(246, 'x'), "y"});
    ASSERT_EQ(edge.size(), 2);
    EXPECT_EQ(edge[0].size(), 248);

    // An item longer than a piece can hold is cut on a character boundary.
    const QList<QByteArray> cut = xScratchPackItems({"z" + QString(200, QChar(0xAC00))});
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut[0].size(), 1 + 123 * 2 + 2); // "z" and 123 syllables (247 bytes), then "||"

    // More than nine pieces: the items that do not fit are counted, not written.
    QStringList many;
    for (int i = 0; i < 12; ++i)
        many << QString(200, QChar('a' + i));
    // Each item needs 202 bytes with its "||", so no two share a piece: nine fit and three are
    // left over.
    const QList<QByteArray> nine = xScratchPackItems(many, &dropped);
    EXPECT_EQ(nine.size(), 9);
    EXPECT_EQ(dropped, 3);

    const QString joined = QString::fromLatin1(pieces[0] + pieces[1]);
    // The closing "||" yields no empty fifth item. Latin-1 does not decode 끝 properly, but just
    // the count is checked.
    EXPECT_EQ(ScratchFileReader::splitItems(joined).size(), 4);
}

TEST(ScratchFile, ExcelFileHasOneHeaderThenRows)
{
    dqtest::TempProgramFolder folder;
    ExcelCanvas canvas(xScratchFilePath());
    ASSERT_TRUE(canvas.begin());
    canvas.text({PrtTextOp::Kind::Text, 1, 1, "ignored"});
    canvas.newPage();
    canvas.excelRow({QStringLiteral("이름"), QStringLiteral("시각")}, {QStringLiteral("홍길동"), "09:30"});
    // 202 + 102 bytes exceed one piece, so the items go into two. The titles are passed again but
    // written just once.
    canvas.excelRow({QStringLiteral("이름"), QStringLiteral("시각")}, {QString(200, 'n'), QString(100, 't')});
    ASSERT_TRUE(canvas.end());

    ScratchFileReader r;
    ASSERT_TRUE(r.open(xScratchFilePath()));
    // The header and two rows: text() and newPage() leave no record in an Excel file.
    ASSERT_EQ(r.recordCount(), 3);
    EXPECT_EQ(r.joined(0), QStringLiteral("이름||시각||"));
    EXPECT_EQ(ScratchFileReader::splitItems(r.joined(1)), (QStringList{QStringLiteral("홍길동"), "09:30"}));
    EXPECT_EQ(r.pieces(2)[0], QString(200, 'n') + "||");
    EXPECT_EQ(r.pieces(2)[1], QString(100, 't') + "||");
}

TEST(ScratchFile, WriteFailuresAreReportedNotRaised)
{
    dqtest::TempProgramFolder folder;
    folder.write("DOC", "a file where the folder should be");
    PreviewCanvas canvas(xScratchFilePath());
    EXPECT_FALSE(canvas.begin());
    EXPECT_TRUE(canvas.failed());
    EXPECT_FALSE(canvas.errorString().isEmpty());
    canvas.text({PrtTextOp::Kind::Text, 1, 1, "x"}); // ignored after a failure
    // end() still reports the earlier failure, so a caller that checks just the last result learns
    // of it.
    EXPECT_FALSE(canvas.end());

    // DOC is a plain file here, so no folder can be created beneath it.
    TextFileCanvas text(folder.file("DOC/sub/out.txt"));
    EXPECT_FALSE(text.begin());
    EXPECT_FALSE(text.end());
}

} // namespace
