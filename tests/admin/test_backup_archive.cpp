// The archive: which files go in, that common tools open it with the password, and that
// a restore puts back exactly what was saved, or nothing at all.
#include "BackupContents.h"
#include "BackupFixture.h"
#include "Cp949.h"
#include "MessageRecorder.h"
#include "RestoreLogic.h"
#include "TestSupport.h"
#include "ZipReader.h"
#include "ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

using backuptest::snapshot;

namespace {

// restore() and the restore window's message for its result, put through the message seam as
// the window does: the rules give the text, the tests read it where the user would.
RestoreResult restoreAndTell(const QString &dataFolder, const QString &archive, const QByteArray &password,
                             const std::function<void(int)> &progress = {}, const RestoreLimits &limits = {})
{
    const RestoreResult r = RestoreLogic::restore(dataFolder, archive, password, progress, limits);
    // A message is made for success as well as failure, so the callers keep a MessageRecorder
    // alive and can expect exactly one message per restore.
    xMessage(RestoreLogic::message(r, dataFolder, archive));
    return r;
}

const QByteArray kPassword = "90815240";

// Keeps the order of the list, so comparing the result checks the order of the entries too.
QStringList entryNames(const QList<ZipSource> &files)
{
    QStringList names;
    for (const ZipSource &f : files)
        names << f.entryName;
    return names;
}

// An archive of the given names and contents, written as the tools of others would.
QString craftArchive(const QString &folder, const QList<QPair<QString, QByteArray>> &entries,
                     const QByteArray &password = kPassword)
{
    QTemporaryDir sources;
    QList<ZipSource> list;
    int n = 0;
    for (const auto &e : entries) {
        // The sources get plain numbered names, f0, f1 and so on, while the entry name is passed
        // separately. That way a name such as "../escaped.txt" gets into the archive without being
        // used as a path here.
        const QString path = sources.path() + QStringLiteral("/f%1").arg(n++);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(e.second);
        // Closed before the writer reads it by path, so the buffered bytes are on disk.
        f.close();
        list << ZipSource{path, e.first};
    }
    const QString archive = folder + QStringLiteral("/crafted.zip");
    ZipWriteOptions options;
    options.password = password;
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
    EXPECT_TRUE(ZipWriter::write(archive, list, options));
    return archive;
}

// A zip as older Windows tools wrote it: names as raw code-page-949 bytes without the
// UTF-8 flag, "\\" between folders, entries stored and not encrypted.
QByteArray legacyZip(const QList<QPair<QByteArray, QByteArray>> &entries)
{
    // Zip numbers are little-endian: 0x04034b50 goes out as 50 4B 03 04, the "PK" mark of a local
    // header.
    auto le16 = [](QByteArray &b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto le32 = [&](QByteArray &b, quint32 v) { le16(b, quint16(v & 0xFFFF)); le16(b, quint16(v >> 16)); };
    // DOS format: the hour starts at bit 11, the minute at bit 5, and years count from 1980. This
    // is 2024-05-01 10:30:00, which the test of older archives expects back.
    const quint16 dosTime = (10 << 11) | (30 << 5), dosDate = ((2024 - 1980) << 9) | (5 << 5) | 1;
    QByteArray out, central;
    for (const auto &e : entries) {
        const quint32 crc = crc32(0, reinterpret_cast<const Bytef *>(e.second.constData()), uInt(e.second.size()));
        // Taken before the local header is appended, because the directory must point at the
        // header's first byte. With a first entry of 7 name bytes and 100 content bytes, the
        // second starts at 30 + 7 + 100 = 137.
        const quint32 offset = quint32(out.size());
        QByteArray local;
        // The zero flags say both "not encrypted" and "name not in UTF-8"; the zero method means
        // stored, so the packed and unpacked sizes below are equal.
        le32(local, 0x04034b50); le16(local, 10); le16(local, 0); le16(local, 0);
        le16(local, dosTime); le16(local, dosDate); le32(local, crc);
        le32(local, quint32(e.second.size())); le32(local, quint32(e.second.size()));
        le16(local, quint16(e.first.size())); le16(local, 0);
        out += local + e.first + e.second;
        // The directory record repeats the local header's values and adds the offset. Its fixed
        // part must come to 46 bytes before the name, or a reader loses its place at the next
        // record.
        le32(central, 0x02014b50); le16(central, 20); le16(central, 10); le16(central, 0); le16(central, 0);
        le16(central, dosTime); le16(central, dosDate); le32(central, crc);
        le32(central, quint32(e.second.size())); le32(central, quint32(e.second.size()));
        le16(central, quint16(e.first.size())); le16(central, 0); le16(central, 0); le16(central, 0);
        le16(central, 0); le32(central, 0); le32(central, offset);
        central += e.first;
    }
    const quint32 centralOffset = quint32(out.size());
    out += central;
    // The end record is what a reader looks for first; its count, size and offset lead to the
    // directory.
    le32(out, 0x06054b50); le16(out, 0); le16(out, 0);
    le16(out, quint16(entries.size())); le16(out, quint16(entries.size()));
    le32(out, quint32(central.size())); le32(out, centralOffset); le16(out, 0);
    return out;
}

// A zip of one deflated entry whose directory (and local header) declares `declared`
// unpacked bytes, whatever the stream really holds: a bomb as hostile tools make them.
QByteArray deflatedZip(const QByteArray &name, const QByteArray &content, quint32 declared)
{
    z_stream z{};
    // Negative window bits give a raw deflate stream without the zlib header and trailer, which is
    // the form a zip entry holds.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH has room to
    // complete the stream.
    QByteArray packed(int(deflateBound(&z, uLong(content.size()))), '\0');
    // The cast is only for zlib's non-const input pointer; deflate reads the content and does not
    // change it.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.constData()));
    z.avail_in = uInt(content.size());
    z.next_out = reinterpret_cast<Bytef *>(packed.data());
    z.avail_out = uInt(packed.size());
    deflate(&z, Z_FINISH);
    packed.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    auto le16 = [](QByteArray &b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto le32 = [&](QByteArray &b, quint32 v) { le16(b, quint16(v & 0xFFFF)); le16(b, quint16(v >> 16)); };
    // Computed over the real content, so the declared size is the only field that can be untrue.
    const quint32 crc = crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size()));
    const quint16 dosTime = (10 << 11), dosDate = ((2024 - 1980) << 9) | (5 << 5) | 1;
    QByteArray out, central;
    le32(out, 0x04034b50); le16(out, 20); le16(out, 0); le16(out, 8);
    le16(out, dosTime); le16(out, dosDate); le32(out, crc);
    // The packed size is the true one, so the entry can be located and read; only the unpacked
    // size comes from the caller.
    le32(out, quint32(packed.size())); le32(out, declared);
    le16(out, quint16(name.size())); le16(out, 0);
    out += name + packed;
    le32(central, 0x02014b50); le16(central, 20); le16(central, 20); le16(central, 0); le16(central, 8);
    le16(central, dosTime); le16(central, dosDate); le32(central, crc);
    le32(central, quint32(packed.size())); le32(central, declared);
    le16(central, quint16(name.size())); le16(central, 0); le16(central, 0); le16(central, 0);
    // The last field is the entry's offset, 0 because the only local header opens the file.
    le16(central, 0); le32(central, 0); le32(central, 0);
    central += name;
    const quint32 centralOffset = quint32(out.size());
    out += central;
    le32(out, 0x06054b50); le16(out, 0); le16(out, 0); le16(out, 1); le16(out, 1);
    le32(out, quint32(central.size())); le32(out, centralOffset); le16(out, 0);
    return out;
}

// GoogleTest builds a new object for each test, so every test starts with its own temporary folder
// and an untouched sample data folder.
class BackupArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = work.path() + "/data";
        backuptest::writeSampleDataFolder(data);
        // Kept beside the data folder and not in it, so the archive appears neither in the
        // collected files nor in snapshots of the data.
        archive = work.path() + "/out/backup.zip";
        QDir().mkpath(work.path() + "/out");
    }

    // Leaves the collected list in files, the reported percentages in percents and the reason for
    // a failure in error, where the tests read them after the call.
    bool makeBackup(bool images = true)
    {
        files = collectBackupFiles(data, images);
        ZipWriteOptions options;
        options.password = kPassword;
        options.progress = [this](int p) { percents << p; };
        return ZipWriter::write(archive, files, options, &error);
    }

    QTemporaryDir work;
    QString data, archive, error;
    QList<ZipSource> files;
    QList<int> percents;
};

TEST_F(BackupArchive, CollectsTablesMemosPicturesTemplatesAndSharedSettings)
{
    const QStringList names = entryNames(collectBackupFiles(data, true));
    // The order counts: top-level tables sorted without regard to case ("dqc.dbf" between DQBACK
    // and DQEVENT), then folder by folder. Names keep their case on disk. Index files stay out, as
    // do the song and postcode tables, and a table with no records still goes in.
    const QStringList expected = {
        "DQBACK.DBF", "dqc.dbf", "DQEVENT.DBF", "DQM.DBF", "DQM.SMT", "DQPASS21.DBF",
        "COIN/DB202405.DBF", "COIN/DB202405.smt", "Time/DQ2024.DBF", "DATA/DQCMS202405.DBF",
        "MONTH/M202405.DBF", "MONTH/notes.dat", "IMAGE/1004.JPG", "IMAGE/홍길동.bmp",
        "MEMO/1004.TXT", "BILL/m20240501.DBF", "DocPay/p20240501.DBF", "DocMem/d20240501.DBF",
        "SYS/DQPRT#11.TXT", "LOG/DQCOM.INI",
    };
    EXPECT_EQ(names, expected);
    const QStringList noImages = entryNames(collectBackupFiles(data, false));
    EXPECT_FALSE(noImages.contains("IMAGE/1004.JPG"));
    // The two pictures are the only difference: 18 names in place of 20.
    EXPECT_EQ(noImages.size(), expected.size() - 2);
}

// Uses the system's unzip, not the project's own reader, so an error shared by writer and reader
// cannot hide.
TEST_F(BackupArchive, CommonUnzipToolOpensItWithThePasswordOnly)
{
    ASSERT_TRUE(makeBackup()) << error.toStdString();
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.last(), 100);

    const QString out = work.path() + "/unzipped";
    QProcess unzip;
    unzip.start("unzip", {"-q", "-P", QString::fromLatin1(kPassword), "-d", out, archive});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
    const auto got = snapshot(out);
    // The count catches extra files, and the loop below catches missing or altered ones.
    EXPECT_EQ(got.size(), files.size());
    for (const ZipSource &f : files) {
        QFile in(f.path);
        in.open(QIODevice::ReadOnly);
        EXPECT_EQ(got.value(f.entryName), in.readAll()) << f.entryName.toStdString();
    }

    QProcess wrong;
    // With -o unzip overwrites without asking, so it cannot stop at a prompt until the wait runs
    // out.
    wrong.start("unzip", {"-q", "-o", "-P", "12345678", "-d", work.path() + "/wrong", archive});
    ASSERT_TRUE(wrong.waitForFinished(60000));
    EXPECT_NE(wrong.exitCode(), 0);
}

TEST_F(BackupArchive, RestoreIntoAFreshFolderGivesIdenticalFiles)
{
    ASSERT_TRUE(makeBackup()) << error.toStdString();
    const QString fresh = work.path() + "/fresh";
    QDir().mkpath(fresh);
    dqtest::MessageRecorder messages;
    QList<int> progress;
    const RestoreResult r = restoreAndTell(fresh, archive, kPassword, [&](int p) { progress << p; });
    ASSERT_EQ(r.outcome, RestoreOutcome::Restored) << r.detail.toStdString();
    EXPECT_EQ(r.fileCount, files.size());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0],
              archive + "으로부터 \r" + QString::number(files.size()) + "개의 파일을 복구하였습니다.\r");
    EXPECT_EQ(progress.last(), 100);

    // Built from the source files and not from the archive, so the comparison covers the whole way
    // through packing and unpacking.
    QMap<QString, QByteArray> expected;
    for (const ZipSource &f : files) {
        QFile in(f.path);
        in.open(QIODevice::ReadOnly);
        expected.insert(f.entryName, in.readAll());
    }
    EXPECT_EQ(snapshot(fresh), expected); // no staging folder or stray file left either
}

TEST_F(BackupArchive, RestoreReplacesFilesInTheirStoredCaseAndKeepsTheRest)
{
    ASSERT_TRUE(makeBackup()) << error.toStdString();
    // The data changes after the backup: a table is rewritten, a folder renamed in case,
    // a new file appears.
    QFile::remove(data + "/DQM.DBF");
    {
        // The inner scope closes the file, so its content is on disk before the restore starts.
        QFile f(data + "/dqm.dbf");
        f.open(QIODevice::WriteOnly);
        f.write("changed");
    }
    // The archive still says IMAGE, so the restore has to match folders without regard to case.
    QDir(data).rename("IMAGE", "image");
    {
        QFile f(data + "/image/new.jpg");
        f.open(QIODevice::WriteOnly);
        f.write("new");
    }
    dqtest::MessageRecorder messages;
    const RestoreResult r = RestoreLogic::restore(data, archive, kPassword);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    const auto after = snapshot(data);
    // The archived DQM.DBF must land in the file already there under its present name; on a
    // case-sensitive file system a second file would otherwise appear beside it.
    EXPECT_EQ(after.value("dqm.dbf"), backuptest::dbfBytes(56));
    EXPECT_FALSE(after.contains("DQM.DBF"));
    EXPECT_TRUE(after.contains("image/1004.JPG"));
    EXPECT_FALSE(after.contains("IMAGE/1004.JPG"));
    // Files the archive does not know, such as this picture and POSTCODE.DBF, must survive: a
    // restore replaces files and does not empty folders.
    EXPECT_EQ(after.value("image/new.jpg"), "new");
    EXPECT_TRUE(after.contains("POSTCODE.DBF"));
    // The index of a replaced table goes with it; the openers build it from the restored rows.
    EXPECT_FALSE(after.contains("DQM.NSX"));
    EXPECT_FALSE(after.contains("dqm.NSX"));
}

TEST_F(BackupArchive, EntriesLeavingTheDataFolderRefuseTheWholeArchive)
{
    // Covers parent steps with either slash, a path that goes into a folder and then out by two,
    // an absolute path, a drive letter, a network share and ".." followed by a space.
    const char *badNames[] = {"../escaped.txt", "..\\escaped.txt", "COIN/../../escaped.txt", "/tmp/escaped.txt",
                              "C:\\escaped.txt", "\\\\server\\share\\escaped.txt", "IMAGE/.. /escaped.txt"};
    for (const char *bad : badNames) {
        // The data folder sits one level below this one, so the snapshot of the outer folder also
        // shows a file that "../" would have put next to the data.
        const QString folder = work.path() + "/crafted";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString target = folder + "/data";
        backuptest::writeSampleDataFolder(target);
        const auto before = snapshot(folder);
        // A good entry first, so a restore that unpacked as it went would already have
        // changed the data.
        const QString crafted = craftArchive(work.path(), {{"DQM.DBF", "overwritten"}, {QString::fromUtf8(bad), "x"}});

        dqtest::MessageRecorder messages;
        const RestoreResult r = restoreAndTell(target, crafted, kPassword);
        EXPECT_EQ(r.outcome, RestoreOutcome::UnsafeEntry) << bad;
        // The name is reported as the archive holds it, with backslashes unchanged.
        EXPECT_EQ(r.detail, QString::fromUtf8(bad));
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].startsWith("백업파일에 자료폴더 밖을 가리키는 파일이 있어 복구하지 않았습니다."));
        EXPECT_TRUE(messages.messages[0].endsWith("자료는 바뀌지 않았습니다."));
        EXPECT_EQ(snapshot(folder), before) << bad;
        // These two places lie outside the snapshot, so they are checked by themselves.
        EXPECT_FALSE(QFile::exists(work.path() + "/escaped.txt"));
        EXPECT_FALSE(QFile::exists("/tmp/escaped.txt"));
    }
}

TEST_F(BackupArchive, WrongPasswordOrDamageLeavesTheDataAsItWas)
{
    ASSERT_TRUE(makeBackup()) << error.toStdString();
    const auto before = snapshot(data);
    dqtest::MessageRecorder messages;
    RestoreResult r = restoreAndTell(data, archive, "12345678");
    EXPECT_EQ(r.outcome, RestoreOutcome::WrongPassword);
    EXPECT_EQ(messages.messages.value(0), "백업파일의 암호가 맞지 않아 복구하지 않았습니다.\r\r자료는 바뀌지 않았습니다.");
    EXPECT_EQ(snapshot(data), before);

    // Damage inside the picture's data: the entries before it unpack fine, the picture
    // fails its checksum, and still nothing is replaced.
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype name = bytes.indexOf("IMAGE/1004.JPG");
    // The first match is in the local header, whose fixed part is the 30 bytes before the name.
    // The check also stops the test when the name is not found and the index is -1.
    ASSERT_GT(name, 30);
    const qsizetype local = name - 30;
    // Skips the name, the extra field and the 12-byte encryption header. The low bytes of both
    // lengths, at 26 and 28, are enough while each is below 256; the name here takes 14.
    const qsizetype dataStart = name + uchar(bytes[local + 26]) + uchar(bytes[local + 28]) + 12;
    // XOR with a nonzero value changes each of the 16 bytes for certain. The encryption header
    // before them stays whole, so the password still passes and the failure shows as damage.
    for (qsizetype i = dataStart + 1000; i < dataStart + 1016; ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    // readAll left the position at the end; without the seek the changed bytes would be appended
    // to the old archive.
    f.seek(0);
    f.write(bytes);
    f.close();
    // Cleared so that value(0) is the message of the next restore and not the earlier one.
    messages.messages.clear();
    r = restoreAndTell(data, archive, kPassword);
    EXPECT_EQ(r.outcome, RestoreOutcome::Damaged);
    EXPECT_TRUE(messages.messages.value(0).startsWith("백업파일이 손상되어 복구하지 않았습니다."));
    EXPECT_EQ(snapshot(data), before);

    messages.messages.clear();
    r = restoreAndTell(data, work.path() + "/missing.zip", kPassword);
    EXPECT_EQ(r.outcome, RestoreOutcome::CannotOpen);
    EXPECT_EQ(snapshot(data), before);
}

// A wrong password that happens to pass the check byte of one entry (one in 256 do) is still
// told as a wrong password, not as a damaged backup: every entry's check byte is asked.
TEST_F(BackupArchive, AWrongPasswordThatPassesOneEntrysCheckIsToldAsWrong)
{
    ASSERT_TRUE(makeBackup()) << error.toStdString();
    const auto before = snapshot(data);
    ZipReader reader(archive);
    ASSERT_TRUE(reader.open());
    ASSERT_TRUE(reader.entries().value(0).encrypted());
    QByteArray lucky;
    // About one password in 256 passes, so a few hundred tries usually do and 100000 leave
    // practically no chance of finding none. The candidates start with "wrong" and cannot equal
    // the real, all-digit password.
    for (int i = 0; i < 100000 && lucky.isEmpty(); ++i) {
        const QByteArray tried = "wrong" + QByteArray::number(i);
        if (reader.checkPassword(0, tried) == ZipReader::Status::Ok)
            lucky = tried;
    }
    ASSERT_FALSE(lucky.isEmpty());
    dqtest::MessageRecorder messages;
    const RestoreResult r = restoreAndTell(data, archive, lucky);
    // The lucky password passes the first entry, so this outcome has to come from the check of a
    // later one.
    EXPECT_EQ(r.outcome, RestoreOutcome::WrongPassword);
    EXPECT_EQ(messages.messages.value(0), "백업파일의 암호가 맞지 않아 복구하지 않았습니다.\r\r자료는 바뀌지 않았습니다.");
    EXPECT_EQ(snapshot(data), before);
}

TEST_F(BackupArchive, AFailedReplacePutsBackWhatWasAlreadyMoved)
{
    // "DQM.DBF" goes in first; then "COIN/DB.DBF" needs the folder COIN, which in this data
    // folder is a file, so the replace step fails half-way and must undo the first move.
    const QString target = work.path() + "/blocked";
    QDir().mkpath(target);
    {
        QFile f(target + "/DQM.DBF");
        f.open(QIODevice::WriteOnly);
        f.write("old table");
        // Spelled "Coin" against the archive's "COIN", so the clash arises only when names are
        // matched without regard to case. Otherwise the restore could create a COIN folder beside
        // it and succeed.
        QFile c(target + "/Coin");
        c.open(QIODevice::WriteOnly);
        c.write("a file where a folder should be");
    }
    const auto before = snapshot(target);
    const QString crafted =
        craftArchive(work.path(), {{"DQM.DBF", "new table"}, {"NEWDIR/A.TXT", "a"}, {"COIN/DB.DBF", "db"}});
    dqtest::MessageRecorder messages;
    const RestoreResult r = restoreAndTell(target, crafted, kPassword);
    EXPECT_EQ(r.outcome, RestoreOutcome::WriteFailed);
    EXPECT_TRUE(messages.messages.value(0).startsWith("자료폴더에 파일을 쓰지 못하여 복구를 취소하였습니다."));
    EXPECT_EQ(snapshot(target), before);
    // The second entry needed this new folder. A snapshot lists files only, so an empty folder
    // left by the undo would go unnoticed without this line.
    EXPECT_FALSE(QFileInfo::exists(target + "/NEWDIR"));
    // The two are DQM.DBF and Coin. Hidden entries are counted as well, so a leftover staging
    // folder would show.
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

TEST_F(BackupArchive, ClientDataFolderIsRefusedNotReportedAsDone)
{
    ASSERT_TRUE(makeBackup()) << error.toStdString();
    dqtest::MessageRecorder messages;
    // A path starting with two slashes names a share on another computer. The archive and password
    // are good, so the folder is the only reason for the refusal.
    const RestoreResult r = restoreAndTell("//SERVER/DQ", archive, kPassword);
    EXPECT_EQ(r.outcome, RestoreOutcome::RefusedClient);
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0],
              "이 작업은 서버(Server)에서만 가능합니다.  클라이언트(Client)에서\r관리프로그램을 완전히 종료하고 서버 "
              "컴퓨터위치에서 복구작업을\r다시 시도하십시오\r\r//SERVER/DQ");
}

TEST_F(BackupArchive, LaterEntryOfTheSameNameInAnotherCaseWins)
{
    const QString target = work.path() + "/dup";
    QDir().mkpath(target);
    const QString crafted = craftArchive(work.path(), {{"dqm.dbf", "first"}, {"DQM.DBF", "second"}});
    const RestoreResult r = RestoreLogic::restore(target, crafted, kPassword);
    ASSERT_TRUE(r.ok());
    // Two entries fall on one file, and the count is of files restored, not of entries read.
    EXPECT_EQ(r.fileCount, 1);
    const auto after = snapshot(target);
    ASSERT_EQ(after.size(), 1);
    // Read with first() because the test leaves open which of the two spellings the file gets.
    EXPECT_EQ(after.first(), "second");
}

TEST_F(BackupArchive, ReaderListsNamesDatesAndSizes)
{
    ASSERT_TRUE(makeBackup()) << error.toStdString();
    ZipReader reader(archive);
    ASSERT_TRUE(reader.open()) << reader.error().toStdString();
    ASSERT_EQ(reader.entries().size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        const ZipEntry &e = reader.entries()[i];
        EXPECT_EQ(e.name, files[i].entryName);
        EXPECT_EQ(e.size, QFileInfo(files[i].path).size());
        EXPECT_TRUE(e.encrypted());
        // Zip times count in steps of two seconds, so 10:30:07 may come back as 10:30:06.
        EXPECT_LE(qAbs(e.modified.secsTo(QFileInfo(files[i].path).lastModified())), 2);
    }
}

TEST_F(BackupArchive, OlderArchivesWithKoreanNamesAndBackslashesRestore)
{
    const QString legacy = work.path() + "/legacy.zip";
    {
        QFile f(legacy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(legacyZip({{"DQM.DBF", backuptest::dbfBytes(3)},
                           {"IMAGE\\" + dq::cp949::encode("홍길동.bmp"), "picture"}}));
    }
    ZipReader reader(legacy);
    ASSERT_TRUE(reader.open()) << reader.error().toStdString();
    ASSERT_EQ(reader.entries().size(), 2);
    // The reader decodes the Korean name but leaves the backslash; turning it into a folder step
    // is part of the restore, checked below.
    EXPECT_EQ(reader.entries()[1].name, "IMAGE\\홍길동.bmp");
    EXPECT_FALSE(reader.entries()[1].encrypted());
    EXPECT_EQ(reader.entries()[1].modified, QDateTime(QDate(2024, 5, 1), QTime(10, 30)));

    const QString target = work.path() + "/target";
    // The folder exists in lower case beforehand, so the picture has to go into it and not into a
    // new IMAGE.
    QDir().mkpath(target + "/image");
    // No entry is encrypted, and a password given all the same must not get in the way.
    const RestoreResult r = RestoreLogic::restore(target, legacy, kPassword);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    const auto after = snapshot(target);
    EXPECT_EQ(after.value("image/홍길동.bmp"), "picture");
    EXPECT_EQ(after.value("DQM.DBF"), backuptest::dbfBytes(3));
    // The restored file takes its time from the archive. The seconds are zero, so no rounding
    // allowance is needed here.
    EXPECT_EQ(QFileInfo(target + "/DQM.DBF").lastModified(), QDateTime(QDate(2024, 5, 1), QTime(10, 30)));
}

// Archives that would unpack to more than a data folder holds are refused from their
// directory, before anything is unpacked, with a message naming the archive and the entry;
// an entry that unpacks to more than it declares is cut off there. The data folder stays
// as it was.
TEST_F(BackupArchive, BombsAndOversizedArchivesAreRefusedBeforeUnpacking)
{
    const QByteArray zeros1M(1 << 20, '\0');
    struct Case {
        const char *what;
        QByteArray content;
        quint32 declared;
        RestoreOutcome outcome;
        bool unpacksNothing; // refused from the directory alone
    };
    // The first case declares far more than its 1 MiB of content, the second tells the truth about
    // 83886080 bytes, and the third declares 1000 but holds 4 MiB, which only unpacking can
    // reveal.
    const Case cases[] = {
        {"an entry declaring 2 GiB", zeros1M, 0x80000000u, RestoreOutcome::TooLarge, true},
        {"80 MiB of zeros packed into some 80 KB", QByteArray(80 << 20, '\0'), 80u << 20, RestoreOutcome::TooLarge, true},
        {"an entry unpacking past its declared size", QByteArray(4 << 20, '\0'), 1000, RestoreOutcome::Damaged, false},
    };
    const auto before = snapshot(data);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString bomb = work.path() + "/bomb.zip";
        QFile f(bomb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The entry bears the name of a table that exists in the data folder, so a wrongly written
        // file would change the snapshot.
        f.write(deflatedZip("DQM.DBF", c.content, c.declared));
        f.close();
        EXPECT_LT(QFileInfo(bomb).size(), 200 * 1024) << "a small file";
        dqtest::MessageRecorder messages;
        QList<int> progress;
        const RestoreResult r = restoreAndTell(data, bomb, kPassword, [&](int p) { progress << p; });
        EXPECT_EQ(r.outcome, c.outcome);
        // The third case is left out because its unpacking does begin, so progress may be reported
        // before the entry is cut off.
        if (c.unpacksNothing) {
            EXPECT_TRUE(progress.isEmpty()) << "nothing was unpacked";
            // With a single entry, the space needed is exactly the size that entry declares.
            EXPECT_EQ(r.needed, qint64(c.declared));
            EXPECT_TRUE(messages.messages.value(0).contains(bomb)) << messages.messages.value(0).toStdString();
            EXPECT_TRUE(messages.messages.value(0).contains("DQM.DBF")) << messages.messages.value(0).toStdString();
        }
        EXPECT_TRUE(messages.messages.value(0).endsWith("자료는 바뀌지 않았습니다."));
        EXPECT_EQ(snapshot(data), before);
    }
}

TEST_F(BackupArchive, ArchiveLargerThanTheFreeSpaceIsRefused)
{
    ASSERT_TRUE(makeBackup()) << error.toStdString();
    const auto before = snapshot(data);
    dqtest::MessageRecorder messages;
    RestoreLimits limits;
    // The picture of 150000 bytes alone exceeds this, so the test does not depend on the size of
    // the other files. Setting the limits by hand also makes it independent of the real disk.
    limits.freeBytes = 100000;
    limits.spareBytes = 0;
    QList<int> progress;
    const RestoreResult r = restoreAndTell(data, archive, kPassword, [&](int p) { progress << p; }, limits);
    EXPECT_EQ(r.outcome, RestoreOutcome::NoSpace);
    EXPECT_GT(r.needed, limits.freeBytes);
    EXPECT_EQ(r.free, limits.freeBytes);
    // No progress means the sizes were compared before any entry was unpacked.
    EXPECT_TRUE(progress.isEmpty());
    const QString text = messages.messages.value(0);
    EXPECT_TRUE(text.startsWith("자료폴더의 디스크 공간이 모자라 복구하지 않았습니다.")) << text.toStdString();
    EXPECT_TRUE(text.contains("남은 공간: 100,000 바이트")) << text.toStdString();
    EXPECT_EQ(snapshot(data), before);

    // With room enough the same archive restores.
    limits.freeBytes = 1LL << 40;
    // Shows that the limit alone caused the refusal: archive, password and data folder are the
    // same, and only the free space has grown.
    EXPECT_EQ(RestoreLogic::restore(data, archive, kPassword, {}, limits).outcome, RestoreOutcome::Restored);
}

} // namespace
