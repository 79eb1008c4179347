// Date and time helpers, memo and line files and folder listings of xModule.
#include "Cp949.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "test_xmodule_print.h"
#include "xMemoText.h"
#include "xModule.h"
#include "IoCounts.h"
#include "TextLiterals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {
// Dates typed without a year are completed with the current one, so their expected values are
// built at run time; a fixed year would hold only until New Year.
QString thisYear() { return QString::number(QDate::currentDate().year()); }
} // namespace

// The century rows tell the full rule from plain division by four: 2000 divides by 400 and has 29
// days in February, while 1900 and 2100 do not and have 28. "2023.12" shows that the day may be
// left out, and months 13 and 00 give an empty text rather than a number.
TEST(XModuleDate, MonthLengthsFollowTheGregorianCalendar)
{
    struct Case {
        const char *date, *days;
    } cases[] = {
        {"2023.01.15", "31"}, {"2023.02.01", "28"}, {"2024.02.01", "29"}, {"2000.02.01", "29"},
        {"2100.02.01", "28"}, {"1900.02.01", "28"}, {"2023.04.30", "30"}, {"2023.12", "31"},
        {"2023.13.01", ""},   {"2023.00.01", ""},
    };
    for (const Case &c : cases) {
        // Names the row in a failure, since all rows share the same check.
        SCOPED_TRACE(c.date);
        EXPECT_EQ(xMonthDays(QLatin1String(c.date)), QLatin1String(c.days));
    }
    // 2100 / 100 is 21, which four does not divide, so it is no leap year; 2400 / 100 is 24, which
    // it does.
    EXPECT_FALSE(xIsLeapYear(2100));
    EXPECT_TRUE(xIsLeapYear(2400));
}

// A day past the end of its month is pulled back to the last one, so 2023.02.30 gives 28 February
// and the same month in 2024 gives the 29th. An unusable month, year or text is not corrected but
// gives the present moment, so a caller cannot tell it from a date by validity alone.
TEST(XModuleDate, TextToDate)
{
    struct Case {
        const char *text;
        QDate date; // invalid: the current date and time
    } cases[] = {
        {"2024.03.05", QDate(2024, 3, 5)},  {"2023.02.30", QDate(2023, 2, 28)}, {"2024.02.31", QDate(2024, 2, 29)},
        {"2100.02.29", QDate(2100, 2, 28)}, {"2023.04.31", QDate(2023, 4, 30)}, {"2023.02.5", QDate(2023, 2, 5)},
        {"", QDate()},                      {"2023.13.01", QDate()},            {"2023.00.10", QDate()},
        {"2023.01.32", QDate(2023, 1, 31)}, {"0000.01.01", QDate()},            {"abcd.ef.gh", QDate()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The clock moves on during the call, so "now" is checked by bracketing: not before this
        // moment and not after the one read below.
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime got = xTextToDate(QLatin1String(c.text));
        if (c.date.isValid()) {
            EXPECT_EQ(got.date(), c.date);
            EXPECT_EQ(got.time(), QTime(0, 0));
        } else {
            EXPECT_GE(got, before);
            EXPECT_LE(got, QDateTime::currentDateTime());
        }
    }
}

// Slash, hyphen, dot and the Korean year, month and day characters all part the numbers. Of two
// numbers, 3.15 is a month and day of this year, but 2024-03 is a year and month and takes day 01;
// the two-digit year 24 becomes 2024. Text without any separator comes back unchanged, even the
// eight digits 20240305.
TEST(XModuleDate, NormalizeDate)
{
    const QString y = thisYear();
    struct Case {
        QString text, result;
    } cases[] = {
        {QStringLiteral("3/5"), y + ".03.05"},
        {QStringLiteral("3.15"), y + ".03.15"},
        {QStringLiteral("12-5"), y + ".12.05"},
        {QStringLiteral("12/25"), y + ".12.25"},
        {QStringLiteral("2024-03"), QStringLiteral("2024.03.01")},
        {QStringLiteral("24.03.05"), QStringLiteral("2024.03.05")},
        {u(u"2024년3월5일"), QStringLiteral("2024.03.05")},
        {QStringLiteral("2024/3/15"), QStringLiteral("2024.03.15")},
        {QStringLiteral("2024.12.5"), QStringLiteral("2024.12.05")},
        {QStringLiteral(" 2024-03-05 "), QStringLiteral("2024.03.05")},
        {QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("20240305"), QStringLiteral("20240305")},
        {u(u"삼월"), u(u"삼월")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(xNormalizeDate(c.text), c.result);
    }
}

// An end earlier than the start is taken as the next day: 23:50 to 00:10 is 20 minutes. A start of
// "9:0" or nothing does not count from midnight but gives 12:00:00 with an end of 10:00.
TEST(XModuleDate, TimesAndWeekdays)
{
    struct Case {
        const char *from, *to, *elapsed;
    } cases[] = {
        {"23:50", "00:10", "00:20:00"}, {"09:00", "17:30:15", "08:30:15"}, {"12:00", "12:00", "00:00:00"},
        {"9:0", "10:00", "12:00:00"},   {"", "10:00", "12:00:00"},          {" 08:00 ", "08:01", "00:01:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(xElapsedTime(QLatin1String(c.from), QLatin1String(c.to)), QLatin1String(c.elapsed));
    }
    // The arguments run the other way round from xElapsedTime: the later time comes first. 00:10
    // less 23:50 is below zero, so a day is added: 10 + 1440 - 1430 = 20 minutes.
    EXPECT_EQ(xTimeDiff(QStringLiteral("10:30:15"), QStringLiteral("09:00")), QStringLiteral("01:30:15"));
    EXPECT_EQ(xTimeDiff(QStringLiteral("00:10"), QStringLiteral("23:50")), QStringLiteral("00:20:00"));

    // The three dates lie in one week and include its two ends, Sunday the 3rd and Saturday the
    // 9th, where an index off by one would show.
    EXPECT_EQ(xWeekdayName(QDate(2024, 3, 5)), u(u"화"));
    EXPECT_EQ(xWeekdayName(QDate(2024, 3, 3)), u(u"일"));
    EXPECT_EQ(xWeekdayName(QDate(2024, 3, 9)), u(u"토"));
    EXPECT_EQ(xDateToText(QDate(2024, 3, 5)), QStringLiteral("2024.03.05"));
    // Packs the parts into one number so that one check covers all three: 20240000 + 300 + 5.
    EXPECT_EQ(xYearOf(QDate(2024, 3, 5)) * 10000 + xMonthOf(QDate(2024, 3, 5)) * 100 + xDayOf(QDate(2024, 3, 5)), 20240305);
    EXPECT_EQ(xWindowsKind(), QStringLiteral("XP"));
}

TEST(XModuleFiles, MemoFilesAreCp949AndAnEmptyMemoLeavesTheFileAlone)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    // The backslashes and the run of spaces are deliberate: the path must land in MEMO under the
    // program folder with the spaces kept, as the slash path read below proves.
    const QString file = tmp.path() + QStringLiteral("\\MEMO\\DQM-    12.TXT");

    // 갂 and 똠 exist in code page 949 but not in the smaller EUC-KR set, so an encoder for the
    // latter would fail here.
    QPlainTextEdit memo(u(u"첫 줄 갂\n둘째 줄 똠"));
    ASSERT_TRUE(xMemoSave(&memo, file));
    // Line feeds become CR LF, and the last line gets an ending too although the memo has none
    // there.
    EXPECT_EQ(tmp.read(QStringLiteral("MEMO/DQM-    12.TXT")), dq::cp949::encode(u(u"첫 줄 갂\r\n둘째 줄 똠\r\n")));

    QPlainTextEdit empty;
    // False here means that nothing was written; the text saved before must survive.
    EXPECT_FALSE(xMemoSave(&empty, file));
    EXPECT_EQ(tmp.read(QStringLiteral("MEMO/DQM-    12.TXT")), dq::cp949::encode(u(u"첫 줄 갂\r\n둘째 줄 똠\r\n")));

    // The old text shows that loading replaces the content instead of adding to it.
    QPlainTextEdit loaded(QStringLiteral("old"));
    EXPECT_TRUE(xMemoLoad(&loaded, tmp.path() + QStringLiteral("/memo/dqm-    12.txt"))); // any letter case
    EXPECT_EQ(loaded.toPlainText(), u(u"첫 줄 갂\n둘째 줄 똠"));
    // A missing file counts as a successful load of an empty memo, so the result does not tell
    // whether the file exists.
    EXPECT_TRUE(xMemoLoad(&loaded, tmp.path() + QStringLiteral("/MEMO/NONE.TXT")));
    EXPECT_EQ(loaded.toPlainText(), QString());

    // A character code page 949 cannot hold is refused with a message; the file stays.
    EXPECT_FALSE(xMemoSaveText(QStringLiteral("emoji 😀"), file));
    // One message in all: the refusal of the empty memo above was silent.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(tmp.read(QStringLiteral("MEMO/DQM-    12.TXT")), dq::cp949::encode(u(u"첫 줄 갂\r\n둘째 줄 똠\r\n")));
}

// A memo file is written whole (a new file renamed over the old one) in as few calls as a
// network folder allows: one open, one write, one flush, one rename, and no look at the folder
// first. The folder is made only when the write finds it missing, so a folder another PC
// removed between two saves is made again, and a text another PC wrote in between is
// replaced whole. Nothing is left beside the file.
TEST(XModuleFiles, AMemoFileIsWrittenWholeAndItsFolderMadeOnlyWhenMissing)
{
    dqtest::TempProgramFolder program;
    QTemporaryDir data;
    const QString folder = data.path() + QStringLiteral("/MEMO");
    const QString file = folder + QStringLiteral("/DQM-7.TXT");
    // The steps run in order on one folder, each starting from what the last one left. With the
    // folder missing there are two opens, the one that fails and the one after the folder is made,
    // and three writes instead of two.
    const struct {
        const char *step;
        const char *before; // what another PC does first: "rmdir", "write", "" nothing
        const char16_t *text;
        uint64_t opens;
        uint64_t writes; // file bytes, the rename, the folder made
    } steps[] = {
        {"first save: the folder is made", "", u"첫 메모", 2, 3},
        {"next save: nothing looked at", "", u"둘째 메모", 1, 2},
        {"the folder removed by another PC", "rmdir", u"셋째 메모", 2, 3},
        {"the text changed by another PC", "write", u"넷째 메모", 1, 2},
    };
    for (const auto &c : steps) {
        SCOPED_TRACE(c.step);
        if (QByteArray(c.before) == "rmdir")
            ASSERT_TRUE(QDir(folder).removeRecursively());
        if (QByteArray(c.before) == "write") {
            // Closed at the end of this block, so the other text is on the disk before the save
            // begins.
            QFile other(file);
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            // Longer than the new text, so that bytes left over from writing in place would show
            // in the comparison below.
            other.write("written elsewhere, longer than ours");
        }
        // Reset after the other PC's part, so that the counts cover the save alone.
        dq::xbase::resetIoCounts();
        QString error;
        ASSERT_TRUE(xMemoSaveTextAt(u(c.text), file, QString(), &error)) << error.toStdString();
        const dq::xbase::IoCounts n = dq::xbase::ioCounts();
        EXPECT_EQ(n.stats + n.reads, 0u);
        EXPECT_EQ(n.opens, c.opens);
        EXPECT_EQ(n.writes, c.writes);
        EXPECT_EQ(n.syncs, 0u); // written through: on the disk without a flush of its own
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), dq::cp949::encode(u(c.text) + QStringLiteral("\r\n")));
        // Exactly one name: the new file written before the rename must not remain under a name of
        // its own.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("DQM-7.TXT")});
    }
    // A folder that cannot be made (a file holds its name) is a failure with the file named.
    {
        // Opening for writing creates an empty file of this name, so the path below asks for a
        // folder where a file stands.
        QFile blocker(data.path() + QStringLiteral("/NOTADIR"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    QString error;
    EXPECT_FALSE(xMemoSaveTextAt(QStringLiteral("x"), data.path() + QStringLiteral("/NOTADIR/DQM-1.TXT"), QStringLiteral("DQM-1.TXT"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("DQM-1.TXT"))) << error.toStdString();
}

// CR LF, LF and a lone CR each end a line. The final CR closes the third line and does not add an
// empty fourth.
TEST(XModuleFiles, LoadLines)
{
    dqtest::TempProgramFolder tmp;
    tmp.write(QStringLiteral("a.txt"), dq::cp949::encode(u(u"하나\r\n둘\n셋\r")));
    tmp.write(QStringLiteral("empty.txt"), QByteArray());
    QStringList list{QStringLiteral("stale")};
    EXPECT_TRUE(xLoadLines(list, tmp.file(QStringLiteral("A.TXT"))));
    EXPECT_EQ(list, QStringList({u(u"하나"), u(u"둘"), u(u"셋")}));
    // An empty file answers false and clears the list just like a missing one, unlike xMemoLoad,
    // which accepts a missing file.
    EXPECT_FALSE(xLoadLines(list, tmp.file(QStringLiteral("empty.txt"))));
    EXPECT_TRUE(list.isEmpty());
    // Filled again, because the list left empty by the check above would let the next one pass
    // without any clearing.
    list = {QStringLiteral("stale")};
    EXPECT_FALSE(xLoadLines(list, tmp.file(QStringLiteral("missing.txt"))));
    EXPECT_TRUE(list.isEmpty());
}

TEST(XModuleFiles, DirListMatchesWithoutRegardToCaseAndLeavesOutEmptyFiles)
{
    dqtest::TempProgramFolder tmp;
    tmp.write(QStringLiteral("Data/dqm.dbf"), QByteArray(300, 'x'));
    tmp.write(QStringLiteral("Data/DQC.DBF"), QByteArray(10, 'x'));
    tmp.write(QStringLiteral("Data/empty.DBF"), QByteArray());
    tmp.write(QStringLiteral("Data/readme"), QByteArray(5, 'x'));
    // An empty folder, to be left out by *.DBF but listed by *.*.
    QDir().mkpath(tmp.file(QStringLiteral("Data/SUB")));

    aDirectory list;
    xDirList(tmp.path() + QStringLiteral("\\DATA\\*.DBF"), list);
    QStringList names;
    for (const aDirectoryItem &e : list) {
        names << e.Name.trimmed();
        // Names are padded to a fixed 32 characters, which is why they are trimmed before they are
        // compared.
        EXPECT_EQ(e.Name.size(), 32);
        EXPECT_EQ(e.Kind, QStringLiteral("F"));
        EXPECT_EQ(e.Date, xDateToText(QDate::currentDate()));
        EXPECT_EQ(e.Time.size(), 5);
    }
    // The folder's own order is not part of the rule, so the names are sorted; capitals come
    // before small letters, which puts DQC.DBF first.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("DQC.DBF"), QStringLiteral("dqm.dbf")}));

    // The pattern *.* also takes names without a dot, such as readme. The same list is passed
    // again and must hold the new entries alone.
    xDirList(tmp.path() + QStringLiteral("/Data/*.*"), list);
    QStringList all;
    // Joins kind, name and size into one text, so dqm.dbf of 300 bytes reads "Fdqm.dbf:300".
    // Folders carry kind D and size 0, and both dot entries are expected; the size of 0 leaves out
    // files but not folders.
    for (const aDirectoryItem &e : list)
        all << e.Kind + e.Name.trimmed() + QLatin1Char(':') + QString::number(e.Size);
    all.sort();
    QStringList expected = {QStringLiteral("D.:0"), QStringLiteral("D..:0"), QStringLiteral("DSUB:0"),
                            QStringLiteral("FDQC.DBF:10"), QStringLiteral("Fdqm.dbf:300"), QStringLiteral("Freadme:5")};
    // Sorted by the same rule as the result, since "D..:0" comes before "D.:0": a dot sorts before
    // a colon.
    expected.sort();
    EXPECT_EQ(all, expected);

    // A folder that does not exist must clear the entries of the listing before.
    xDirList(tmp.path() + QStringLiteral("/nothing/*.*"), list);
    EXPECT_TRUE(list.isEmpty());
}
