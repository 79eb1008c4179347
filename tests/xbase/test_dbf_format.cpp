// Byte-level compatibility: what our engine writes must match the DBF, SMT and cipher
// layouts other xBase engines write, down to the byte.

#include "XbaseTestSupport.h"

#include "DbfFile.h"
#include "FieldCodec.h"
#include "SixCipher.h"
#include "SmtFile.h"

using namespace dq::xbase;
using xbasetest::hex;
using xbasetest::readFile;

namespace {

// Creates tables through Dataset, then reads the files back from disk and compares raw bytes with
// fixed hex images, so that a mistake shared by the writing and reading code cannot cancel itself
// out. The cases go from the DBF header and number images to memo pointers, the block list kept in
// the memo file header, and record encryption. One case runs the other way and reads a table
// assembled by hand. The expected offsets and dates depend on the environment and sample table
// that the fixture supplies.
class DbfFormat : public xbasetest::XbaseTest {};

TEST_F(DbfFormat, HeaderOfAnSmtTableMatchesTheReferenceBytes)
{
    // Five columns, a 38-byte record, six rows, production-index flag, 2026-12-13.
    const std::vector<ColumnSpec> cols = {
        {"NAME", 'C', 8, 0}, {"AMOUNT", 'N', 10, 2}, {"FLAG", 'C', 1, 0}, {"BDATE", 'D', 0, 0}, {"NOTE", 'M', 0, 0}};
    ASSERT_TRUE(Dataset::create(folder(), "REF.DBF", cols, {}, &env).isOk());
    {
        // The inner scope ends this Dataset before DbfFile opens the same table exclusively to set
        // the index flag.
        Dataset ds(&env);
        openOn(ds, "REF.DBF", true);
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(ds.appendBlank());
        ASSERT_TRUE(ds.close());
    }
    {
        DbfOpenOptions o;
        o.exclusive = true;
        auto dbf = DbfFile::open(file("REF.DBF"), o, env);
        ASSERT_TRUE(dbf.isOk()) << dbf.status().message().toStdString();
        ASSERT_TRUE((*dbf)->setProductionIndexFlag(true).isOk());
        ASSERT_TRUE((*dbf)->close().isOk());
    }
    const QByteArray bytes = readFile(file("REF.DBF"));
    // Bytes 1 to 3 are the date, with the year counted from 1900: 7E is 126, so 2026. After the
    // row count come the header length C2 00 (194 = 32 + 5 * 32 + 2) and the record length 26 00
    // (38 = 1 deletion mark + 8 + 10 + 1 + 8 + 10). The columns declared with width 0 therefore
    // took 8 bytes for the date and 10 for the memo. Byte 28 is the index flag.
    EXPECT_EQ(bytes.left(32).toHex(' '), hex("E5 7E 0C 0D 06 00 00 00 C2 00 26 00 00 00 00 00"
                                               "00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00").toHex(' '));

    // Descriptor of NAME C(8) and of AMOUNT N(10,2); the terminator; the blank records; 0x1A.
    EXPECT_EQ(bytes.mid(32, 32).toHex(' '), hex("4E 41 4D 45 00 00 00 00 00 00 00 43 00 00 00 00"
                                                 "08 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00").toHex(' '));
    // The second descriptor starts at 64. From its offset 11 come the type letter, four zero
    // bytes, the width 0A and the decimals 02.
    EXPECT_EQ(bytes.mid(64 + 11, 7).toHex(' '), hex("4E 00 00 00 00 0A 02").toHex(' '));
    // Five descriptors of 32 bytes after the 32-byte header end at 192, and the terminator takes
    // two bytes, so records start at 194.
    EXPECT_EQ(bytes.mid(192, 2), hex("0D 00"));
    ASSERT_EQ(bytes.size(), 194 + 6 * 38 + 1);
    EXPECT_EQ(bytes.mid(194, 38), QByteArray(38, ' ')) << "an appended record is all spaces, memo included";
    EXPECT_EQ(bytes.back(), char(0x1A));
}

TEST_F(DbfFormat, NewTablesAreHeaderPlusEndMarkAndNewMemoFilesAre512Bytes)
{
    createSample();
    const QByteArray dbf = readFile(file("T.DBF"));
    // The sample table has four columns, which gives 32 + 128 + 2 = 162 bytes of header and a file
    // of 163 with the end mark.
    const int headerLength = 32 + 4 * 32 + 2;
    ASSERT_EQ(dbf.size(), headerLength + 1);
    EXPECT_EQ(uint8_t(dbf[0]), 0xE5);
    EXPECT_EQ(dbf.mid(4, 4), hex("00 00 00 00"));
    EXPECT_EQ(dbf.back(), char(0x1A));

    const QByteArray smt = readFile(file("T.SMT"));
    ASSERT_EQ(smt.size(), 512);
    // The first four bytes are the next block to hand out and the next four the block size. Block
    // 16 of 32 bytes starts at 512, right behind this header. The last two bytes shown, at offset
    // 18, count the free runs.
    EXPECT_EQ(smt.left(20).toHex(' '), hex("10 00 00 00 20 00 00 00 53 49 78 4D 65 6D 6F 00 00 00 00 00").toHex(' '));
    EXPECT_EQ(smt.mid(20), QByteArray(492, '\0'));

    // Without a memo column the type byte is 03 instead of E5 and no memo file is made.
    ASSERT_TRUE(Dataset::create(folder(), "PLAIN", {{"A", 'C', 3, 0}}, {}, &env).isOk());
    EXPECT_EQ(uint8_t(readFile(file("PLAIN.DBF"))[0]), 0x03);
    EXPECT_FALSE(QFile::exists(file("PLAIN.SMT")));
}

TEST_F(DbfFormat, SharedAppendOverwritesTheEndMarkAndRewritesCountAndDate)
{
    createSample();
    Dataset ds(&env);
    openOn(ds);
    addRow(ds, "A", 1);
    addRow(ds, "B", 2);
    // The file is read while ds is still open, so the rows, the count and the date must already
    // have been written by then.
    const QByteArray bytes = readFile(file("T.DBF"));
    const int headerLength = 32 + 4 * 32 + 2, recordLength = 1 + 10 + 10 + 4 + 10;
    // The sum is 162 + 2 * 35 = 232: the first record lands on the old 0x1A at offset 162 and
    // nothing is put behind the second.
    EXPECT_EQ(bytes.size(), headerLength + 2 * recordLength) << "shared appends add no 0x1A";
    EXPECT_EQ(bytes.mid(1, 7).toHex(' '), hex("7E 0C 0D 02 00 00 00").toHex(' '));
}

TEST_F(DbfFormat, NumbersAreWrittenAsTheFormatPrescribes)
{
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. The double nearest to 1.005
    // lies just below it, yet 1.01 is expected, so rounding the exact binary value would fail
    // here. A result that rounds to zero loses its minus sign. A number too wide is refused, not
    // cut: 10000000 with two decimals needs 11 characters and the column has 10.
    struct Case {
        double value;
        int width, decimals;
        const char *image; // nullptr: refused
    } cases[] = {
        {123.45, 10, 2, "    123.45"},  {-1, 10, 2, "     -1.00"},   {0.5, 10, 2, "      0.50"},
        {1000000, 10, 2, "1000000.00"}, {9999999.99, 10, 2, "9999999.99"}, {10000000, 10, 2, nullptr},
        {1.005, 10, 2, "      1.01"},   {-2.5, 3, 0, " -3"},           {2.5, 3, 0, "  3"},
        {-0.001, 6, 2, "  0.00"},       {0, 5, 0, "    0"},           {-999, 4, 0, "-999"},
        {-1000, 4, 0, nullptr},         {12345678901.0, 12, 0, " 12345678901"}, {0.125, 5, 2, " 0.13"},
    };
    for (const Case &c : cases) {
        auto img = FieldCodec::formatNumber(c.value, c.width, c.decimals);
        if (!c.image) {
            EXPECT_FALSE(img.isOk()) << c.value;
            continue;
        }
        ASSERT_TRUE(img.isOk()) << c.value;
        EXPECT_EQ(*img, QByteArray(c.image)) << c.value;
        // Parsing is compared with the rounded text and not with c.value, because 1.005 comes back
        // as 1.01.
        EXPECT_DOUBLE_EQ(FieldCodec::parseNumber(img->constData(), int(img->size())), QByteArray(c.image).trimmed().toDouble());
    }
    bool ok = true;
    // A blank column is a valid zero, while the stars below also give 0.0 but clear ok. The value
    // alone cannot tell the two apart, so callers that care must look at ok.
    EXPECT_EQ(FieldCodec::parseNumber("          ", 10, &ok), 0.0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(FieldCodec::parseNumber("  **.**", 7, &ok), 0.0);
    EXPECT_FALSE(ok);
}

TEST_F(DbfFormat, MemoPointerIsTenBinaryBytesAsInTheReferenceTable)
{
    // The block size has to be set before createSample, which creates the memo file and stores the
    // size in its header.
    env.memoBlockSize = 64;
    createSample();
    Dataset ds(&env);
    openOn(ds);
    addRow(ds, "A", 0, "", "0123456789");
    const FieldInfo *note = ds.layout().find("NOTE");
    // The pointer is a two-byte 01 00, the length 0A (10 bytes) and the block number 8, both
    // little-endian in four bytes. With 64-byte blocks the first one behind the 512-byte header is
    // 512 / 64 = 8.
    EXPECT_EQ(ds.recordBytes().mid(note->offset, 10).toHex(' '), hex("01 00 0A 00 00 00 08 00 00 00").toHex(' '));
    ds.close();
    const QByteArray smt = readFile(file("T.SMT"));
    EXPECT_EQ(smt.size(), 512 + 10) << "no padding after the last value";
    EXPECT_EQ(smt.mid(512), QByteArray("0123456789"));
    // The next block is 9, although the file ends at 522 and block 8 is not filled up to 576.
    EXPECT_EQ(smt.left(8).toHex(' '), hex("09 00 00 00 40 00 00 00").toHex(' '));
}

TEST_F(DbfFormat, AssigningAnEmptyMemoWritesTheEmptyStringPointerAndFreesTheBlocks)
{
    createSample();
    Dataset ds(&env);
    openOn(ds);
    // Forty bytes need two blocks of 32, so the value fills 16 and 17 before it is emptied.
    addRow(ds, "A", 0, "", QString(40, 'x'));
    ASSERT_TRUE(ds.lockRecord());
    ASSERT_TRUE(ds.setField("NOTE", ""));
    ASSERT_TRUE(ds.unlockRecord());
    const FieldInfo *note = ds.layout().find("NOTE");
    // An assigned empty text keeps the leading 01 with length and block zero. This differs from a
    // memo that was never assigned, which stays ten spaces.
    EXPECT_EQ(ds.recordBytes().mid(note->offset, 10).toHex(' '), hex("01 00 00 00 00 00 00 00 00 00").toHex(' '));
    EXPECT_EQ(ds.field("NOTE"), QString());
    const QByteArray smt = readFile(file("T.SMT"));
    EXPECT_EQ(smt.size(), 512) << "trailing blocks return to the end of the file";
    EXPECT_EQ(smt.left(4), hex("10 00 00 00"));
}

TEST_F(DbfFormat, FreeListMatchesTheReferenceHeaderAndMergesRuns)
{
    createSample();
    Dataset ds(&env);
    openOn(ds);
    // Blocks 16, 17-18, 19-20, 21-23, 24-31 (block size 32).
    const int sizes[] = {32, 64, 64, 96, 256};
    for (int i = 0; i < 5; ++i)
        addRow(ds, QString::number(i + 1), 0, "", QString(sizes[i], QChar('a' + i)));
    // Lambda for emptying one row's memo. It must return void because the ASSERT macros leave the
    // enclosing function with a plain return; a failure thus ends the lambda and not the test
    // body.
    auto emptyMemo = [&](uint32_t recno) {
        ASSERT_TRUE(ds.go(recno));
        ASSERT_TRUE(ds.lockRecord());
        ASSERT_TRUE(ds.setField("NOTE", ""));
        ASSERT_TRUE(ds.unlockRecord());
    };
    emptyMemo(2);
    emptyMemo(4);
    // From offset 18 come the number of runs and then six bytes per run, two for its length and
    // four for its start: 2 blocks at 17 (11 hex) and 3 at 21 (15 hex).
    EXPECT_EQ(readFile(file("T.SMT")).left(32).toHex(' '),
              hex("20 00 00 00 20 00 00 00 53 49 78 4D 65 6D 6F 00 00 00 02 00 02 00 11 00 00 00 03 00 15 00 00 00").toHex(' '));

    // Freeing 19-20 joins 17..23 into one run of 7.
    emptyMemo(3);
    auto smtAfter = readFile(file("T.SMT"));
    EXPECT_EQ(smtAfter.mid(18, 8).toHex(' '), hex("01 00 07 00 11 00 00 00").toHex(' '));

    // Freeing the last value gives everything from block 17 back to the end of the file.
    emptyMemo(5);
    // Blocks 24 to 31 touch both the free run 17 to 23 and the end at 32, so the whole stretch
    // leaves the list and the file shrinks to 17 * 32 = 544 bytes.
    smtAfter = readFile(file("T.SMT"));
    EXPECT_EQ(smtAfter.left(4), hex("11 00 00 00"));
    EXPECT_EQ(smtAfter.mid(18, 2), hex("00 00"));
    EXPECT_EQ(smtAfter.size(), 17 * 32);

    ASSERT_TRUE(ds.go(1));
    EXPECT_EQ(ds.field("NOTE"), QString(32, 'a')) << "the value that stayed is untouched";
}

TEST_F(DbfFormat, AllocationTakesTheBestFittingFreeRun)
{
    createSample();
    Dataset ds(&env);
    openOn(ds);
    // 16-18 (3 blocks), 19 (1), 20-21 (2), 22 (1 block, keeps the end in use)
    const int sizes[] = {96, 32, 64, 32};
    for (int i = 0; i < 4; ++i)
        addRow(ds, QString::number(i + 1), 0, "", QString(sizes[i], 'z'));
    for (uint32_t r : {1u, 3u}) {
        ASSERT_TRUE(ds.go(r));
        ASSERT_TRUE(ds.lockRecord());
        ASSERT_TRUE(ds.setField("NOTE", ""));
        ASSERT_TRUE(ds.unlockRecord());
    }
    // Free runs: 2 at 20, 3 at 16. A 2-block value goes to 20, not to the first run.
    ASSERT_TRUE(ds.go(2));
    ASSERT_TRUE(ds.lockRecord());
    // Fifty bytes need two blocks. The new value must be placed before old block 19 is freed:
    // freed first, it would join 16 to 18 and 20 to 21 into one run of six, and block 20 would no
    // longer start a run.
    ASSERT_TRUE(ds.setField("NOTE", QString(50, 'q')));
    ASSERT_TRUE(ds.unlockRecord());
    const FieldInfo *note = ds.layout().find("NOTE");
    EXPECT_EQ(MemoPointer::decode(ds.recordBytes().constData() + note->offset).block, 20u);
    // The old block 19 of row 2 was freed after the row moved: it joins the 3-run at 16.
    auto header = SmtHeader::parse(readFile(file("T.SMT")).left(512), "T.SMT");
    ASSERT_TRUE(header.isOk());
    ASSERT_EQ(header->freeList.size(), 1u);
    EXPECT_EQ(header->freeList[0].start, 16u);
    EXPECT_EQ(header->freeList[0].blocks, 4u);
}

TEST_F(DbfFormat, CipherReproducesTheWorkedExample)
{
    const SixCipher cipher("SECRET");
    const auto &k = cipher.key();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(k.data()), 8).toHex(' '), hex("27 45 1B 71 11 47 41 C9").toHex(' '));

    // The record is changed in place and keeps its length. Its first byte is the deletion mark, a
    // space for a live row.
    QByteArray rec = " ABC 12";
    cipher.encryptRecord(rec.data(), int(rec.size()));
    EXPECT_EQ(rec.toHex(' '), hex("45 53 90 08 C2 3A 5E").toHex(' '));
    cipher.decryptRecord(rec.data(), int(rec.size()));
    EXPECT_EQ(rec, QByteArray(" ABC 12"));
    // With the mark changed to a star just the first output byte differs, 44 instead of 45, so a
    // byte of the record does not influence those after it.
    QByteArray del = "*ABC 12";
    cipher.encryptRecord(del.data(), int(del.size()));
    EXPECT_EQ(del.toHex(' '), hex("44 53 90 08 C2 3A 5E").toHex(' '));
}

TEST_F(DbfFormat, PasswordTableIsWrittenEncryptedAndReadBackOnlyWithThePassword)
{
    CreateOptions o;
    o.password = "SECRET";
    ASSERT_TRUE(Dataset::create(folder(), "PW.DBF", {{"NAME", 'C', 6, 0}}, o, &env).isOk());
    {
        Dataset ds(&env);
        ds.setPassword("SECRET");
        openOn(ds, "PW.DBF");
        ASSERT_TRUE(ds.appendBlank());
        ASSERT_TRUE(ds.setField("NAME", "ABC 12"));
        ASSERT_TRUE(ds.unlockRecord());
    }
    const QByteArray bytes = readFile(file("PW.DBF"));
    EXPECT_EQ(uint8_t(bytes[0]), 0x06);
    const int headerLength = 32 + 32 + 2;
    // The row holds the same seven bytes as the worked cipher example, a space and "ABC 12", so
    // the same cipher text must appear on disk behind the 66-byte header.
    EXPECT_EQ(bytes.mid(headerLength, 7).toHex(' '), hex("45 53 90 08 C2 3A 5E").toHex(' '));

    Dataset noPassword(&env);
    noPassword.setFolder(folder());
    noPassword.setTableName("PW.DBF");
    EXPECT_FALSE(noPassword.open());

    Dataset wrong(&env);
    wrong.setPassword("WRONG");
    // Opening succeeds with a wrong password, unlike with none at all, so success here does not
    // prove that the password fits.
    openOn(wrong, "PW.DBF");
    EXPECT_NE(wrong.field("NAME"), QString("ABC 12")) << "no check value exists: a wrong password reads garbage";

    Dataset right(&env);
    right.setPassword("SECRET");
    openOn(right, "PW.DBF");
    EXPECT_EQ(right.field("NAME"), QString("ABC 12"));
    ASSERT_TRUE(right.lockRecord());
    ASSERT_TRUE(right.deleteRecord());
    ASSERT_TRUE(right.unlockRecord());
    // The deletion mark is encrypted like the data: a deleted row starts with 44 hex, the letter
    // D, and not with a star.
    EXPECT_EQ(uint8_t(readFile(file("PW.DBF"))[headerLength]), uint8_t('D'));
}

TEST_F(DbfFormat, UserTablePasswordRoundTrips)
{
    const QString password = "90612734"; // the built-in default of the user table's setting
    CreateOptions o;
    // Creation takes the password as bytes and setPassword takes a QString, so both forms must
    // lead to the same key or the rows would not read back.
    o.password = password.toLatin1();
    ASSERT_TRUE(Dataset::create(folder(), "DQPASS21.DBF", {{"ID", 'C', 10, 0}, {"PASS", 'C', 10, 0}}, o, &env).isOk());
    {
        Dataset ds(&env);
        ds.setPassword(password);
        openOn(ds, "DQPASS21.DBF");
        ASSERT_TRUE(ds.appendBlank());
        ASSERT_TRUE(ds.setField("ID", "admin"));
        ASSERT_TRUE(ds.setField("PASS", "1234"));
        ASSERT_TRUE(ds.unlockRecord());
    }
    EXPECT_FALSE(readFile(file("DQPASS21.DBF")).contains("admin"));
    Dataset ds(&env);
    ds.setPassword(password);
    openOn(ds, "DQPASS21.DBF");
    EXPECT_EQ(ds.field("ID").trimmed(), QString("admin"));
    EXPECT_EQ(ds.field("PASS").trimmed(), QString("1234"));
}

TEST_F(DbfFormat, ForeignTablesWithDateAndLogicalColumnsAreRead)
{
    // A dBase III table written by hand: NAME C(5), BORN D, OK L; one row; no 0x1A.
    QByteArray bytes = hex("03 7C 01 0F 01 00 00 00 82 00 0F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    // Fills just the name, the type at offset 11 and the width at 16. The other bytes stay zero,
    // including the decimals.
    auto descriptor = [](const char *name, char type, int len) {
        QByteArray d(32, '\0');
        for (int i = 0; name[i]; ++i)
            d[i] = name[i];
        d[11] = type;
        d[16] = char(len);
        return d;
    };
    bytes += descriptor("NAME", 'C', 5) + descriptor("BORN", 'D', 8) + descriptor("OK", 'L', 1);
    bytes += hex("0D 00");
    // The lower-case y must count as true. No end mark follows, so the reader has to do without
    // one.
    bytes += " KIM  19800102y";
    xbasetest::writeFile(file("FOREIGN.DBF"), bytes);
    Dataset ds(&env);
    openOn(ds, "FOREIGN.DBF");
    EXPECT_EQ(ds.recordCount(), 1u);
    EXPECT_EQ(ds.fieldType("BORN"), 'D');
    EXPECT_EQ(ds.field("BORN"), QString("19800102"));
    EXPECT_TRUE(ds.fieldLogical("OK"));
    // Text columns come back at full width with their trailing blanks.
    EXPECT_EQ(ds.field("NAME"), QString("KIM  "));
    ASSERT_TRUE(ds.setQuery("DTOS(BORN) >= \"1980\" .AND. OK"));
    EXPECT_EQ(ds.queryCount(), 1);
}

} // namespace
