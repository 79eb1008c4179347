#include "Cp949.h"
#include "IniFile.h"
#include "IoCounts.h"
#include "TestSupport.h"
#include "WinPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace dq;

TEST(WinPath, JoinsWindowsPathsAndFindsFilesWhateverTheirCase)
{
    dqtest::TempProgramFolder tmp;
    tmp.write("sys/dqprt#11.TXT", "x");
    tmp.write("Log/DQUSER.ini", "y");
    EXPECT_EQ(winJoin(tmp.path(), "SYS\\DQPRT#11.txt"), tmp.path() + "/sys/dqprt#11.TXT");
    EXPECT_EQ(winJoin(tmp.path(), "\\LOG\\\\DQUSER.INI"), tmp.path() + "/Log/DQUSER.ini");
    // A missing tail keeps the spelling asked for, below the part that exists.
    EXPECT_EQ(winJoin(tmp.path() + "/", "log\\NEW\\A.INI"), tmp.path() + "/Log/NEW/A.INI");
    EXPECT_TRUE(existsNoCase(tmp.path(), "SYS/DQPRT#11.TXT"));
    EXPECT_FALSE(existsNoCase(tmp.path(), "SYS/DQPRT#12.TXT"));
    EXPECT_EQ(programFolder(), tmp.path());
}

TEST(WinPath, NetworkFolders)
{
    EXPECT_TRUE(isNetworkFolder("\\\\SERVER\\DQ\\"));
    EXPECT_TRUE(isNetworkFolder("//server/dq"));
    EXPECT_FALSE(isNetworkFolder(QDir::tempPath()));
    EXPECT_EQ(normalizeFolder("C:\\DQ\\Data\\"), "C:/DQ/Data");
    EXPECT_EQ(normalizeFolder("/home/Kim/Data/"), "/home/Kim/Data");
}

TEST(IniFile, WindowsProfileSemantics)
{
    dqtest::TempProgramFolder tmp;
    tmp.write("LOG/DQSTRING.INI", cp949::encode(QStringLiteral("[Pass]\r\nName = 홍길동 \r\nid=\"KIM\"\r\n; note\r\n[other]\r\nNAME=x\r\n")));
    IniFile ini(tmp.file("log/dqstring.ini"));
    EXPECT_EQ(ini.readString("PASS", "NAME", "-"), QStringLiteral("홍길동"));
    EXPECT_EQ(ini.readString("pass", "ID", "-"), "KIM");
    EXPECT_EQ(ini.readString("PASS", "MISSING", "dflt"), "dflt");
    EXPECT_EQ(ini.readInteger("PASS", "ID", 7), 7);
    EXPECT_EQ(IniFile(tmp.file("nope/none.ini")).readString("A", "B", "d"), "d");

    ASSERT_TRUE(ini.writeString("pass", "name", QStringLiteral("김철수")));
    ASSERT_TRUE(ini.writeString("NEW", "K", "1"));
    ASSERT_TRUE(ini.writeInteger("Pass", "Count", 42));
    EXPECT_EQ(ini.readString("PASS", "NAME", "-"), QStringLiteral("김철수"));
    EXPECT_EQ(ini.readInteger("PASS", "COUNT", 0), 42);
    EXPECT_EQ(ini.readString("OTHER", "NAME", "-"), "x");
    const QByteArray disk = tmp.read("LOG/DQSTRING.INI");
    EXPECT_TRUE(disk.contains(cp949::encode(QStringLiteral("Name=김철수\r\n"))));
    EXPECT_TRUE(disk.contains("; note"));

    // A value CP949 cannot hold is refused and the file is left as it was.
    EXPECT_FALSE(ini.writeString("PASS", "NAME", QStringLiteral("😀")));
    EXPECT_FALSE(ini.lastError().isEmpty());
    EXPECT_EQ(tmp.read("LOG/DQSTRING.INI"), disk);
}

// Blanks at either end of a value, and quotes that belong to it, come back as they were
// written, write after write.
TEST(IniFile, ValuesKeepTheirBlanksThroughWriteAndRead)
{
    dqtest::TempProgramFolder tmp;
    IniFile ini(tmp.file("LOG/DQDM.INI"));
    const QStringList values = {" 귀하", "  님  ", "귀하", "", "\"인용\"", " ", "a \" b"};
    for (int round = 0; round < 2; ++round)
        for (const QString &v : values) {
            ASSERT_TRUE(ini.writeString("DMINFO", "TOIS", v));
            EXPECT_EQ(ini.readString("DMINFO", "TOIS", "def"), v) << "[" << v.toStdString() << "] round " << round;
            // Written back as read, the way a settings window saves what it showed.
            ASSERT_TRUE(ini.writeString("DMINFO", "TOIS", ini.readString("DMINFO", "TOIS", "def")));
            EXPECT_EQ(ini.readString("DMINFO", "TOIS", "def"), v) << "[" << v.toStdString() << "] rewritten";
        }
    // A plain value is stored as it is.
    ASSERT_TRUE(ini.writeString("DMINFO", "NAME", "홍길동"));
    QFile f(tmp.file("LOG/DQDM.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cp949::decode(f.readAll()).contains("NAME=홍길동\r\n"));
}

TEST(IniFile, ConcurrentWritersFromSeveralProcessesLoseNothing)
{
    dqtest::TempProgramFolder tmp;
    const QString path = tmp.file("LOG/SHARED.INI");
    constexpr int kProcesses = 4, kKeys = 25;
    std::vector<pid_t> kids;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        if (pid == 0) {
            IniFile ini(path);
            for (int k = 0; k < kKeys; ++k)
                if (!ini.writeString("S", QString("P%1K%2").arg(p).arg(k), QStringLiteral("값%1").arg(k)))
                    _exit(1);
            _exit(0);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    IniFile ini(path);
    EXPECT_EQ(ini.keys("S").size(), kProcesses * kKeys);
    EXPECT_EQ(ini.readString("S", "P3K24", ""), QStringLiteral("값24"));
}

// On a network folder every look at a name is a round trip: a name that exists as asked costs
// one look per part, and a folder's names are listed only when a part is missing as asked, on
// a file system that tells case apart (learnt once per folder by looking at the folder under
// its name in another case; a folder whose other-case name is another folder tells case
// apart). Looks inside the program folder (the PC's settings) are not counted.
TEST(WinPath, LooksOncePerPartAndListsAFolderOnlyForANameInAnotherCase)
{
    dqtest::TempProgramFolder program;
    QTemporaryDir data;
    for (const char *d : {"MEMO", "image", "Twin", "twin"})
        ASSERT_TRUE(QDir(data.path()).mkpath(d));
    for (const char *f : {"MEMO/DQM-1.TXT", "image/mp1.ole", "Twin/a.txt", "twin/a.txt"}) {
        QFile file(data.path() + "/" + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        const char *asked;
        const char *found; // empty: none
        uint64_t looks[2]; // the first time (learning about the folders met) and the next
        uint64_t listings;
    } cases[] = {
        {"MEMO\\DQM-1.TXT", "MEMO/DQM-1.TXT", {2, 2}, 0},
        {"IMAGE\\MP1.OLE", "image/mp1.ole", {8, 4}, 2}, // each part found by a listing, then looked at
        {"MEMO\\DQM-2.TXT", "", {4, 2}, 1},
        {"NOPE\\X.TXT", "", {1, 1}, 1}, // below a missing folder nothing more is asked
        {"TWIN\\A.TXT", "?", {6, 4}, 2},  // "Twin" and "twin": the listing finds either
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto &c : cases) {
            SCOPED_TRACE(QString("%1, round %2").arg(c.asked).arg(round).toStdString());
            dq::xbase::resetIoCounts();
            const QString found = findExisting(data.path(), c.asked);
            if (QString(c.found) == "?")
                EXPECT_TRUE(found == data.path() + "/Twin/a.txt" || found == data.path() + "/twin/a.txt") << found.toStdString();
            else
                EXPECT_EQ(found, QString(c.found).isEmpty() ? QString() : data.path() + "/" + c.found);
            const dq::xbase::IoCounts n = dq::xbase::ioCounts();
            EXPECT_EQ(n.stats, c.looks[round]);
            // A listing opens the folder, reads its names until none is left and closes it.
            EXPECT_EQ(n.opens, c.listings);
            EXPECT_EQ(n.lists, 2 * c.listings);
            EXPECT_EQ(n.closes, c.listings);
            EXPECT_EQ(n.reads, 0u);
        }
    }
    // A folder found under its name in another case as well (an SMB share; here a link stands
    // in for it): a name missing as asked is missing, its names are never listed.
    ASSERT_TRUE(QDir(data.path()).mkpath("SHARE"));
    ASSERT_TRUE(QFile::link(data.path() + "/SHARE", data.path() + "/share"));
    for (int round = 0; round < 2; ++round) {
        dq::xbase::resetIoCounts();
        EXPECT_TRUE(findExisting(data.path(), "SHARE\\DQM-9.TXT").isEmpty());
        EXPECT_EQ(dq::xbase::ioCounts().opens, 0u);
        EXPECT_EQ(dq::xbase::ioCounts().stats, round == 0 ? 4u : 2u);
    }
    program.write("LOG/DQUSER.INI", "x");
    dq::xbase::resetIoCounts();
    EXPECT_FALSE(findExisting(program.path(), "log\\dquser.ini").isEmpty());
    EXPECT_EQ(dq::xbase::ioCounts().total(), 0u);
}
