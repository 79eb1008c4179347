// Rules of backup and restore that need no archive: names, texts, the form body, the
// judgement of stored names and the list line of the restore window.
#include "BackupFixture.h"
#include "BackupLogic.h"
#include "BackupSettings.h"
#include "Cp949.h"
#include "RestoreLogic.h"
#include "TestSupport.h"
#include "ZipEntryPath.h"

#include <gtest/gtest.h>

using namespace BackupLogic;

TEST(BackupNames, LocalAndWebArchiveNames)
{
    const QDateTime t(QDate(2024, 5, 1), QTime(9, 7, 30));
    // The 30 seconds of the time are dropped, so two local backups within the same minute get the
    // same name.
    EXPECT_EQ(localArchiveName(t), "zorvin-2024-05-01-0907.zip");
    // The web name has a two-digit year and pads the customer count with zeros to six digits: 56
    // becomes 000056. Six is a minimum width, so the seven-digit count below is kept whole.
    EXPECT_EQ(webArchiveName("A1B2C3", t, 56), "A1B2C3-24-05-01-0907-000056.zip");
    EXPECT_EQ(webArchiveName("X", t, 1234567), "X-24-05-01-0907-1234567.zip");
    // Blanks around the file name are trimmed, and the day's folder has the four-digit year that
    // the web name lacks.
    EXPECT_EQ(remoteFile(t, " X.zip "), "/WEB-BACK/2024-05-01/X.zip");
    // A success is "1|" followed by date and time, which uploadDate and uploadTime take apart
    // again; a failure is a bare "0" with neither.
    EXPECT_EQ(uploadResult(true, t), "1|2024.05.01 09:07");
    EXPECT_EQ(uploadResult(false, t), "0");
    EXPECT_EQ(uploadDate(uploadResult(true, t)), "2024.05.01");
    EXPECT_EQ(uploadTime(uploadResult(true, t)), "09:07");
}

TEST(BackupNames, CandidatePathIsTheFolderPartOfTheDirectorySetting)
{
    const QDateTime t(QDate(2024, 5, 1), QTime(23, 59));
    struct Case {
        QString directory, expected;
    } cases[] = {
        // The default <data>\BackUp has the data folder itself as its folder part.
        {"/srv/dq\\BackUp", "/srv/dq/zorvin-2024-05-01-2359.zip"},
        {"/home/kim/backups/", "/home/kim/backups/zorvin-2024-05-01-2359.zip"},
        {"C:\\DQ\\SAVE\\", "C:/DQ/SAVE/zorvin-2024-05-01-2359.zip"},
        {"\\\\SERVER\\DQ\\x", "//SERVER/DQ/zorvin-2024-05-01-2359.zip"},
    };
    // The folder part ends at the last separator of either kind, so a setting without one at its
    // end loses its last component: "\\SERVER\DQ\x" gives "//SERVER/DQ/".
    for (const Case &c : cases)
        EXPECT_EQ(candidatePath(c.directory, t), c.expected) << c.directory.toStdString();
    EXPECT_EQ(folderPart("abc"), "");
}

// Digits after the first decimal are cut, not rounded: one byte short of 4 MB reads 3.9. A whole
// number of megabytes has no decimal at all, so 0 bytes read "0" while 1000 bytes read "0.0".
TEST(BackupNames, SizeTextIsCutToOneDecimal)
{
    constexpr qint64 mb = 1024 * 1024;
    struct Case {
        qint64 bytes;
        const char *text;
    } cases[] = {
        {qint64(12.3456 * mb), "12.3"}, {12 * mb, "12"}, {0, "0"}, {mb / 2, "0.5"},
        {1000, "0.0"},                  {mb * 99 / 100 + 1, "0.9"}, {3 * mb + mb - 1, "3.9"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sizeText(c.bytes), c.text) << c.bytes;
}

TEST(BackupNames, ReplyCodes)
{
    EXPECT_EQ(replyCode("9|OK|0"), 9);
    EXPECT_EQ(replyCode(kPostFailedReply), -21);
    // The code is the number before the first bar. Without a bar the reply counts as a failed post
    // (-21), even when it is a number; with a bar but nothing before it the code is 0.
    EXPECT_EQ(replyCode("0"), -21);
    EXPECT_EQ(replyCode("|x"), 0);
    EXPECT_EQ(replyCode(" 12 |x"), 12);
}

TEST(BackupLogPost, BodyEncodesUserAndFileFromCp949)
{
    BackupLogRow row;
    row.date = "2024.05.01";
    row.time = "09:07";
    row.computer = "김 PC(1)";
    row.location = "웹A1-24.zip";
    row.sizeMb = "12.3";
    // Text is percent-encoded byte by byte from CP949 with lower-case hex, so 김 becomes %b1%e8; a
    // blank becomes a plus sign and parentheses stay as they are.
    EXPECT_EQ(logPostBody(row),
              "DATE=2024.05.01&TIME=09:07&USER=%b1%e8+PC(1)&FILE=%c0%a5A1-24.zip&SIZE=12.3&HCNT=0");
    row.location = "/srv/dq/a b&c=d~e*@$!'.zip";
    // The & inside the file name is sent as %26, so splitting the body at & still finds FILE as
    // the fourth field.
    EXPECT_EQ(logPostBody(row).split('&')[3], "FILE=%2fsrv%2fdq%2fa+b%26c%3dd%7ee*@$!'.zip");
}

TEST(BackupLogPost, LocationWritesBackslashesAsSlashes)
{
    EXPECT_EQ(logLocation(false, "W.zip", "C:\\DQ\\zorvin.zip"), "C:/DQ/zorvin.zip");
    // For a web backup the local path is ignored, and the location is 웹 followed by the archive
    // name.
    EXPECT_EQ(logLocation(true, "W.zip", "C:\\DQ\\BackUp\\W.zip"), "웹W.zip");
}

TEST(BackupCustomers, CountFromDqmOrDqcHeader)
{
    dqtest::TempProgramFolder tmp;
    EXPECT_EQ(customerCount(tmp.path()), 0);
    tmp.write("dqc.dbf", backuptest::dbfBytes(7));
    EXPECT_EQ(customerCount(tmp.path()), 7);
    tmp.write("DQM.DBF", backuptest::dbfBytes(56));
    EXPECT_EQ(customerCount(tmp.path()), 56);
    // With both files present DQM decides. When its header cannot be read the count is 0; it does
    // not fall back to the 7 of dqc.dbf, which is still there.
    tmp.write("DQM.DBF", "broken");
    EXPECT_EQ(customerCount(tmp.path()), 0);
}

TEST(BackupSettingsFile, DefaultsAndStoredValues)
{
    dqtest::TempProgramFolder tmp;
    EXPECT_EQ(BackupSettings::archivePassword(), "90815240");
    EXPECT_EQ(BackupSettings::ftpUser(), "user");
    EXPECT_EQ(BackupSettings::ftpPassword(), "kmrt9164");
    EXPECT_EQ(BackupSettings::ftpPort(), 3387);
    EXPECT_EQ(BackupSettings::ftpHost(), "");
    EXPECT_EQ(BackupSettings::logSite(), "");
    EXPECT_EQ(BackupSettings::directory("/srv/dq"), "/srv/dq\\BackUp");
    const QString id = BackupSettings::installId();
    EXPECT_EQ(id.size(), 12);
    EXPECT_EQ(BackupSettings::installId(), id); // stored, not made anew

    // Replaces the whole INI file. Section and key names are found whatever their case, and the
    // getters return the new values at once.
    tmp.write("LOG/DQBACK.INI", "[Backup]\r\nDirectory=/mnt/usb/\r\nPassword=abc\r\n[web]\r\nftphost=127.0.0.1\r\n");
    EXPECT_EQ(BackupSettings::directory("/srv/dq"), "/mnt/usb/");
    EXPECT_EQ(BackupSettings::archivePassword(), "abc");
    EXPECT_EQ(BackupSettings::ftpHost(), "127.0.0.1");
}

TEST(BackupSettingsFile, TheSaveDialogIsProposedAPlaceOutsideTheDataFolder)
{
    dqtest::TempProgramFolder tmp;
    const QString data = tmp.path() + "/data";
    struct Case {
        QString stored; // DIRECTORY; empty: none
        QString proposed; // empty: somewhere outside the data folder
    } cases[] = {
        {"", ""},
        {data + "\\BackUp\\", ""},
        {data + "/", ""},
        {"/mnt/usb/", "/mnt/usb/"},
        {"C:\\DQ\\SAVE\\", "C:/DQ/SAVE/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        if (!c.stored.isEmpty())
            ASSERT_TRUE(BackupSettings::writeDirectory(c.stored));
        const QString proposed = BackupSettings::proposedFolder(data);
        if (c.proposed.isEmpty()) {
            EXPECT_FALSE(proposed.startsWith(data)) << proposed.toStdString();
            // The closing slash lets a file name be appended directly.
            EXPECT_TRUE(proposed.endsWith("/"));
        } else {
            EXPECT_EQ(proposed, c.proposed);
        }
    }
}

TEST(ZipEntryNames, UnsafeNamesAreRefused)
{
    // Both separators count on every system. Windows drops blanks and dots at the end of a name,
    // so ".. " and "..." could still act as a parent folder; a colon can mean a drive or an NTFS
    // stream.
    const char *unsafe[] = {
        "../evil.txt", "..\\evil.txt", "a/../../evil.txt", "a\\..\\..\\evil.txt", "/etc/passwd",
        "\\Windows\\x.dll", "\\\\server\\share\\x", "//server/share/x", "C:/x.txt", "c:x.txt",
        "DQM.DBF:stream", "a/.. /x", "a/.../x", "..", "", "/", "a/\x01b",
    };
    for (const char *name : unsafe)
        EXPECT_FALSE(safeZipEntryPath(QString::fromUtf8(name)).has_value()) << name;
}

TEST(ZipEntryNames, SafeNamesAreNormalized)
{
    struct Case {
        const char *name, *path;
        bool folder;
    } cases[] = {
        {"DQM.DBF", "DQM.DBF", false},
        {"COIN\\DB202405.DBF", "COIN/DB202405.DBF", false},
        {"./IMAGE//1004.JPG", "IMAGE/1004.JPG", false},
        {"IMAGE/", "IMAGE", true},
        {"MEMO\\", "MEMO", true},
        {"a..b/..c", "a..b/..c", false},
        {"IMAGE/홍길동.bmp", "IMAGE/홍길동.bmp", false},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected value, so the check below fails if the function
        // leaves the flag unset.
        bool folder = !c.folder;
        const auto p = safeZipEntryPath(QString::fromUtf8(c.name), &folder);
        ASSERT_TRUE(p.has_value()) << c.name;
        EXPECT_EQ(*p, QString::fromUtf8(c.path));
        EXPECT_EQ(folder, c.folder) << c.name;
    }
}

TEST(RestoreList, EntryLineLayout)
{
    ZipEntry e;
    e.name = "COIN/DB202405.DBF";
    e.modified = QDateTime(QDate(2024, 5, 1), QTime(9, 7, 30));
    e.size = 1234567;
    EXPECT_EQ(RestoreLogic::entryLine(e), "DB202405.DBF      2024.05.01  09:07  1,234,567  COIN/     ");
    e.name = "IMAGE/홍길동의아주긴사진이름.jpg";
    e.size = 5;
    const QString line = RestoreLogic::entryLine(e);
    EXPECT_TRUE(line.startsWith("홍길동의아주긴사진")) << line.toStdString();
    // Widths are CP949 bytes, two for each Hangul syllable: name 18, date and time 17, size 11, a
    // gap of 2, folder 10. The 26-byte name is therefore cut to nine syllables, and the short size
    // is padded to keep the columns aligned.
    EXPECT_EQ(dq::cp949::byteLength(line), 18 + 17 + 11 + 2 + 10);
}

TEST(RestoreClient, NetworkFoldersAreClients)
{
    // A network path counts as a client in either slash form, judged here without such a server
    // existing.
    EXPECT_TRUE(RestoreLogic::isClientFolder("//SERVER/DQ"));
    EXPECT_TRUE(RestoreLogic::isClientFolder("\\\\SERVER\\DQ"));
    EXPECT_FALSE(RestoreLogic::isClientFolder(QDir::tempPath()));
}
