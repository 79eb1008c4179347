// Settings files, folders, window places, colours, grid layouts, rights, the server test,
// help pages and COM registration of xModule.
#include "Cp949.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "test_xmodule_print.h"
#include "xModule.h"
#include "TextLiterals.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {


// A plain file named LOG does not count, so the check tells that the folder itself was made.
bool logExists(const dqtest::TempProgramFolder &tmp) { return QFileInfo(tmp.file(QStringLiteral("LOG"))).isDir(); }

// Settings files hold Korean text in code page 949, so the text is encoded here and not written as
// UTF-8. The caller supplies the CR LF line ends.
void writeIni(const dqtest::TempProgramFolder &tmp, const QString &relative, const QString &text)
{
    tmp.write(relative, dq::cp949::encode(text));
}

} // namespace

// Covers a fresh installation. The readers up to the first folder check must give their defaults
// without leaving anything on the disk; xReadFound then makes the folder although it also just
// reads, so it has to come last.
TEST(XModuleSettings, WithoutALogFolderEverythingFallsBackAndOnlyTheCreatingReadersMakeIt)
{
    dqtest::TempProgramFolder tmp;
    EXPECT_EQ(xDataFolder(), tmp.path());
    EXPECT_TRUE(xAutoSave());
    EXPECT_TRUE(xPassNoUse());
    EXPECT_TRUE(xRightSupervisor());

    QWidget window;
    window.resize(300, 200);
    // Top comes before left here, while QPoint takes x first: 120, 130 ends up as the point 130,
    // 120.
    EXPECT_TRUE(xReadPosition(&window, QStringLiteral("FormTest"), 120, 130));
    EXPECT_EQ(window.pos(), QPoint(130, 120));
    EXPECT_EQ(window.size(), QSize(300, 200)); // designed size kept
    EXPECT_FALSE(logExists(tmp));

    EXPECT_EQ(xReadFound(QStringLiteral("DQC")), 0);
    EXPECT_TRUE(logExists(tmp));
}

// The write must succeed with no folder prepared. The 3 comes back as it is, since the rule for
// SORT replaces a 0 and leaves higher numbers alone.
TEST(XModuleSettings, FirstSettingsWriteCreatesTheLogFolder)
{
    dqtest::TempProgramFolder tmp;
    ASSERT_TRUE(xWriteString(QStringLiteral("DQM"), QStringLiteral("SORT"), QStringLiteral("3")));
    EXPECT_TRUE(logExists(tmp));
    EXPECT_EQ(xReadString(QStringLiteral("DQM"), QStringLiteral("SORT"), QString()), QStringLiteral("3"));
}

TEST(XModuleSettings, DataFolder)
{
    dqtest::TempProgramFolder tmp;
    QDir().mkpath(tmp.file(QStringLiteral("Shared/Data")));
    struct Case {
        QString stored; // the whole [SERVER] section body
        QString folder;
    } cases[] = {
        {QStringLiteral("ServerName="), tmp.path()},
        {QStringLiteral("ServerName=    .  .  "), tmp.path()},
        {QStringLiteral("AutoSaveMode=0"), tmp.path()},
        {QStringLiteral("ServerName=") + tmp.path() + QStringLiteral("/Shared/Data/"), tmp.path() + QStringLiteral("/Shared/Data")},
        // A POSIX path keeps its case and takes the stored case of what exists.
        {QStringLiteral("ServerName=") + tmp.path() + QStringLiteral("/SHARED/data"), tmp.path() + QStringLiteral("/Shared/Data")},
        {QStringLiteral("ServerName=") + tmp.path() + QStringLiteral("/Shared/Missing"), tmp.path() + QStringLiteral("/Shared/Missing")},
        {QStringLiteral("ServerName=c:\\dq\\data\\"), QStringLiteral("C:/DQ/DATA")},
        {QStringLiteral("ServerName=\\\\server\\dq\\"), QStringLiteral("//SERVER/DQ")},
    };
    // A share (SMB) may find names without regard to case: there the path as written exists.
    const bool foldsCase = QFileInfo::exists(tmp.file(QStringLiteral("SHARED/data")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Replaces the whole file, so no key of the row before carries over; the AutoSaveMode row
        // in particular must have no ServerName at all.
        writeIni(tmp, QStringLiteral("LOG/DQUSER.INI"), QStringLiteral("[SERVER]\r\n") + c.stored + QStringLiteral("\r\n"));
        const QString got = xDataFolder();
        // Where the file system folds case, another spelling of the same folder is accepted; a
        // result that already matches exactly goes to the strict check.
        if (foldsCase && got != c.folder)
            EXPECT_EQ(got.compare(c.folder, Qt::CaseInsensitive), 0) << got.toStdString();
        else
            EXPECT_EQ(got, c.folder);
    }
}

// The setting is compared as text and not as a number: "00" has the value zero yet leaves saving
// on, as do an empty value and "x".
TEST(XModuleSettings, AutoSaveIsOffOnlyForZero)
{
    dqtest::TempProgramFolder tmp;
    // The first pair spells out its type, which fixes the element type for the bare braces that
    // follow.
    for (const auto &[value, expected] : {std::pair{"0", false}, {"1", true}, {"", true}, {"x", true}, {"00", true}}) {
        SCOPED_TRACE(value);
        writeIni(tmp, QStringLiteral("LOG/DQUSER.INI"), QStringLiteral("[SERVER]\r\nAutoSaveMode=%1\r\n").arg(QLatin1String(value)));
        EXPECT_EQ(xAutoSave(), expected);
    }
}

// Stored values and defaults both come back in capitals. SORT is special: a 0 becomes 1, whether
// stored or given as the default, and a missing SORT with a blank default gives "_". Section and
// key are found in any letter case, but the SORT rule asks for the key in capitals.
TEST(XModuleSettings, ReadStringUpperCasesDefaultsBlanksAndCountsSortFromOne)
{
    dqtest::TempProgramFolder tmp;
    writeIni(tmp, QStringLiteral("LOG/DQSTRING.INI"),
             u(u"[X]\r\nSORT=0\r\nsort=0\r\nNAME=abc\r\nKOR=가나abc\r\n[Y]\r\nSORT=2\r\nEMPTY=\r\n"));
    // A key that is present but empty differs from a missing one: Y/EMPTY gives an empty text and
    // not its default "d", while X/MISSING falls back to "def" in capitals.
    struct Case {
        const char *section, *key;
        QString def, value;
    } cases[] = {
        {"X", "SORT", QString(), QStringLiteral("1")},
        {"Y", "SORT", QString(), QStringLiteral("2")},
        {"Z", "SORT", QString(), QStringLiteral("_")},
        {"Z", "SORT", QStringLiteral("    .  .  "), QStringLiteral("_")},
        {"Z", "SORT", QStringLiteral("0"), QStringLiteral("1")},
        {"X", "NAME", QString(), QStringLiteral("ABC")},
        {"x", "name", QString(), QStringLiteral("ABC")},
        {"X", "KOR", QString(), u(u"가나ABC")},
        {"X", "MISSING", QStringLiteral("def"), QStringLiteral("DEF")},
        {"Y", "EMPTY", QStringLiteral("d"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(xReadString(QLatin1String(c.section), QLatin1String(c.key), c.def), c.value);
    }
    // The key "sort" is not "SORT": its "0" stays.
    EXPECT_EQ(xReadString(QStringLiteral("X"), QStringLiteral("sort"), QString()), QStringLiteral("0"));

    // The capitals are made on reading and not on writing: the file keeps "abc" and the reader
    // returns "ABC". Korean letters have no case and pass through.
    ASSERT_TRUE(xWriteString(QStringLiteral("W"), QStringLiteral("K"), u(u"소문자 abc")));
    EXPECT_TRUE(tmp.read(QStringLiteral("LOG/DQSTRING.INI")).contains(dq::cp949::encode(u(u"K=소문자 abc"))));
    EXPECT_EQ(xReadString(QStringLiteral("W"), QStringLiteral("K"), QString()), u(u"소문자 ABC"));
}

// A number never stored reads as 0, so a stored 0 and a missing key look alike to the caller.
TEST(XModuleSettings, FoundIntegers)
{
    dqtest::TempProgramFolder tmp;
    EXPECT_EQ(xReadFound(QStringLiteral("CorpSeek")), 0);
    ASSERT_TRUE(xWriteFound(QStringLiteral("CorpSeek"), 3));
    EXPECT_EQ(xReadFound(QStringLiteral("corpseek")), 3);
    // Reads the file directly, to fix the file, section and key under which the number lies; a
    // round trip through xReadFound alone would not notice a change of place.
    EXPECT_EQ(dq::IniFile(tmp.file(QStringLiteral("LOG/DQFOUND.INI"))).readString(QStringLiteral("SET"), QStringLiteral("CorpSeek"), QString()),
              QStringLiteral("3"));
}

// Two files decide together: PassNoUse in DQUSER.INI says whether rights count at all, and the
// [PASS] section of DQSTRING.INI holds them. The steps keep the same rights and change the switch
// first, then take the rights away, then move the data folder.
TEST(XModuleSettings, RightsAreGrantedWhilePasswordsAreUnusedAndRefusedOnlyByN)
{
    dqtest::TempProgramFolder tmp;
    // Mixes small and capital letters, a "y" and a blank, so that one file covers the ways a right
    // may be written.
    writeIni(tmp, QStringLiteral("LOG/DQSTRING.INI"),
             QStringLiteral("[PASS]\r\nADD=n\r\nREP=y\r\nDEL=\r\nPRT=N\r\nSUP=N\r\nCOS=n\r\n"));
    // No data-folder LOG: passwords unused, everything granted.
    EXPECT_TRUE(xPassNoUse());
    // Joined by "and", so a single refusal fails the check.
    EXPECT_TRUE(xRightAdd() && xRightEdit() && xRightDelete() && xRightPrint() && xRightSupervisor() && xRightMoney());

    // The data folder is the program folder here, so its LOG is the same folder.
    writeIni(tmp, QStringLiteral("LOG/DQUSER.INI"), QStringLiteral("[PASS]\r\nPassNoUse=Y\r\n"));
    EXPECT_TRUE(xPassNoUse());
    // ADD=n is still in the file; the right is granted because it is not looked at while passwords
    // are unused.
    EXPECT_TRUE(xRightAdd()); // still granted
    writeIni(tmp, QStringLiteral("LOG/DQUSER.INI"), QStringLiteral("[PASS]\r\nPassNoUse=N\r\n"));
    EXPECT_FALSE(xPassNoUse());
    EXPECT_FALSE(xRightAdd());      // "n" refuses like "N"
    EXPECT_TRUE(xRightEdit());      // "y"
    EXPECT_TRUE(xRightDelete());    // blank
    EXPECT_FALSE(xRightPrint());
    EXPECT_FALSE(xRightSupervisor());
    EXPECT_FALSE(xRightMoney());
    // While the login is on a missing key grants nothing (nobody logged in, or the rights were
    // taken back when the program that wrote them ended).
    writeIni(tmp, QStringLiteral("LOG/DQSTRING.INI"), QStringLiteral("[PASS]\r\nNAME=kim\r\n"));
    // Joined by "or", so a single right granted by mistake fails the check. NAME is in the
    // section, which shows that the section alone grants nothing.
    EXPECT_FALSE(xRightAdd() || xRightEdit() || xRightDelete() || xRightPrint() || xRightSupervisor() || xRightMoney());

    // The shared user file lives in the data folder, not the program folder.
    QDir().mkpath(tmp.file(QStringLiteral("DATA/LOG")));
    // The N in this file must have no effect: the file names DATA as the data folder, and the
    // switch is read from there.
    writeIni(tmp, QStringLiteral("LOG/DQUSER.INI"), QStringLiteral("[SERVER]\r\nServerName=%1/DATA\r\n[PASS]\r\nPassNoUse=N\r\n").arg(tmp.path()));
    EXPECT_TRUE(xPassNoUse()); // DATA/LOG/DQUSER.INI missing: default "Y"
    writeIni(tmp, QStringLiteral("DATA/LOG/DQUSER.INI"), QStringLiteral("[PASS]\r\nPassNoUse=N\r\n"));
    EXPECT_FALSE(xPassNoUse());
}

// Name and ID have fixed defaults when nothing is stored. A stored ID comes back in capitals,
// kim01 as KIM01.
TEST(XModuleSettings, UserNameIdAndRefusalMessages)
{
    dqtest::TempProgramFolder tmp;
    EXPECT_EQ(xUserName(), u(u"사용자"));
    EXPECT_EQ(xUserID(), QStringLiteral("ZORVIN"));
    writeIni(tmp, QStringLiteral("LOG/DQSTRING.INI"), u(u"[PASS]\r\nNAME=홍길동\r\nID=kim01\r\n"));
    EXPECT_EQ(xUserName(), u(u"홍길동"));
    EXPECT_EQ(xUserID(), QStringLiteral("KIM01"));

    dqtest::MessageRecorder messages;
    // No DQUSER.INI exists here, so the rights themselves are granted, yet both calls show their
    // message and return true. They announce a refusal and do not decide it; the caller has to
    // check the right first.
    EXPECT_TRUE(xSupervisorRefusal());
    EXPECT_TRUE(xMoneyRightRefusal());
    ASSERT_EQ(messages.messages.size(), 2);
    // The lines of a message are parted by a lone CR, which belongs to the expected text.
    EXPECT_EQ(messages.messages[0], u(u"관리자 권한이 없습니다. 전산관리자에게 문의하여 관리자 권한여부를\r"
                                      u"확인하십시오.  시스템에 영향을 미치는 중요한 기능에 대해서는\r"
                                      u"관리자만이 조작이 가능합니다"));
    EXPECT_EQ(messages.messages[1], u(u"금전관리 사용권한이 없습니다.\r전산관리자에게 문의하여 권한여부를 확인하십시오."));
}

// These colour numbers hold blue in the high byte and red in the low one, the reverse of the usual
// RGB order: 0x0080FFFF is blue 0x80, green 0xFF and red 0xFF, so QColor gets 255, 255, 128.
TEST(XModuleSettings, WindowsColoursConvert)
{
    EXPECT_EQ(xWinColor(0x0080FFFF), QColor(255, 255, 128));
    EXPECT_EQ(xWinColor(0x00B8EBCA), QColor(0xCA, 0xEB, 0xB8));
    // The same layout in decimal: 15461355 is 0xEBEBEB, a grey whose three parts are equal.
    EXPECT_EQ(xWinColor(15461355), QColor(0xEB, 0xEB, 0xEB));
    EXPECT_EQ(xWinColorValue(QColor(0x12, 0x34, 0x56)), 0x00563412u);
    // In 32 bits this negative number is 0x8000000F. The top bit marks a system colour chosen by
    // number, so it must be taken from the palette and not split into red, green and blue.
    EXPECT_EQ(xWinColor(-2147483633), QGuiApplication::palette().color(QPalette::Window)); // clBtnFace
}

// ColorMode chooses the source of the colour: 3 takes ColorUser, 1 a fixed grey, and 2 a preset
// that moves on with each call. In mode 2 reading has a side effect, so the order and number of
// the calls below matter.
TEST(XModuleSettings, FormColourModes)
{
    dqtest::TempProgramFolder tmp;
    // Reading the colour also makes the LOG folder, unlike the readers that leave a fresh
    // installation untouched.
    EXPECT_EQ(xFormColor(), QColor(255, 255, 255)); // fresh installation: white
    EXPECT_TRUE(logExists(tmp));

    // 8454143 is 0x80FFFF, which gives red 255, green 255 and blue 128. The same ColorUser stays
    // in the file for mode 1 below, where it must be ignored.
    writeIni(tmp, QStringLiteral("LOG/DQCOLOR.INI"), QStringLiteral("[COLOR]\r\nColorMode=3\r\nColorUser=8454143\r\n"));
    EXPECT_EQ(xFormColor(), QColor(255, 255, 128));
    writeIni(tmp, QStringLiteral("LOG/DQCOLOR.INI"), QStringLiteral("[COLOR]\r\nColorMode=1\r\nColorUser=8454143\r\n"));
    EXPECT_EQ(xFormColor(), QColor(0xEB, 0xEB, 0xEB));

    // Color holds the last preset used. From 12, the last one, the next call wraps round to 1 and
    // stores that.
    writeIni(tmp, QStringLiteral("LOG/DQCOLOR.INI"), QStringLiteral("[COLOR]\r\nColorMode=2\r\nColor=12\r\n"));
    EXPECT_EQ(xFormColor(), xWinColor(0x00B8EBCA)); // preset 1
    // This object stays open while xFormColor changes the file, and its later reads must see the
    // new numbers.
    dq::IniFile ini(tmp.file(QStringLiteral("LOG/DQCOLOR.INI")));
    EXPECT_EQ(ini.readInteger(QStringLiteral("COLOR"), QStringLiteral("Color"), 0), 1);
    EXPECT_EQ(xFormColor(), xWinColor(0x00B7D0D7)); // preset 2: every window takes the next
    EXPECT_EQ(ini.readInteger(QStringLiteral("COLOR"), QStringLiteral("Color"), 0), 2);
    // A number below the range must not be used as an index; counting starts again at preset 1.
    ini.writeString(QStringLiteral("COLOR"), QStringLiteral("Color"), QStringLiteral("-7"));
    EXPECT_EQ(xFormColor(), xWinColor(0x00B8EBCA));
    // From 11 the next preset is 12, so the last one is still reached before the wrap.
    ini.writeString(QStringLiteral("COLOR"), QStringLiteral("Color"), QStringLiteral("11"));
    EXPECT_EQ(xFormColor(), xWinColor(0x00CFD3BE)); // preset 12
}

// Top and left are judged separately, and the rows sit on both sides of each limit. On 1024 x 768
// a top of up to 728 (768 - 40) stays and 729 becomes 100; a left of up to 1014 (1024 - 10) stays
// and 1015 becomes 10. Negative values become 0. In WindowPlace the top comes first.
TEST(XModuleSettings, PlacesArePulledBackOntoTheScreen)
{
    struct Case {
        WindowPlace in;
        int screenW, screenH;
        WindowPlace out;
    } cases[] = {
        {{2000, 50}, 1024, 768, {100, 50}},
        {{728, 50}, 1024, 768, {728, 50}},
        {{729, 50}, 1024, 768, {100, 50}},
        {{50, 1015}, 1024, 768, {50, 10}},
        {{50, 1014}, 1024, 768, {50, 1014}},
        {{-30, -5}, 1024, 768, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.in.top) + "," + std::to_string(c.in.left));
        const WindowPlace p = xPlaceOnScreen(c.in, c.screenW, c.screenH);
        EXPECT_EQ(p.top, c.out.top);
        EXPECT_EQ(p.left, c.out.left);
    }
}

// The whole text must be a number, with spaces around it allowed, so "12abc" is refused and not
// read as 12. A place may be negative and goes up to 16000 inclusive; -32000, where Windows parks
// minimised windows, is refused. A size must be above zero, and 32767 is already too large.
TEST(XModuleSettings, StoredPlaceValuesOutOfRangeReadAsMissing)
{
    struct Case {
        const char *text;
        bool isSize;
        // Empty stands for a missing value, so the caller can use its own default; 0 could not
        // serve for that, as it is a valid place.
        std::optional<int> value;
    } cases[] = {
        {"120", false, 120},     {" 35 ", false, 35},       {"-20", false, -20},     {"16000", false, 16000},
        {"16001", false, {}},    {"-32000", false, {}},     {"abc", false, {}},      {"12abc", false, {}},
        {"", false, {}},         {"999999", true, {}},      {"0", true, {}},         {"-20", true, {}},
        {"640", true, 640},      {"32767", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.isSize ? " size" : " place"));
        EXPECT_EQ(xPlaceValue(QString::fromLatin1(c.text), c.isSize), c.value);
    }
}

// A window is shrunk to the available area, though not below its minimum, and then moved just as
// far as needed. In the second row 100 + 674 passes the bottom at 728, so the top becomes 728 -
// 674 = 54. Where the minimum itself is too large, the top left corner wins and the rest hangs
// over the right and bottom edges.
TEST(XModuleSettings, WindowsAreFittedIntoTheAvailableScreen)
{
    const QRect laptop(0, 0, 1366, 728); // 1366 x 768 less a 40-pixel panel
    // The last two rows have an area that does not start at 0,0. Limits must count from its own
    // corner: a top of 10 rises to 28 below the panel, and an x of 1400 is well inside a screen
    // that starts at 1366.
    struct Case {
        QRect outer;
        QSize minimum;
        QRect available, out;
    } cases[] = {
        {{2, 100, 1030, 846}, {700, 600}, laptop, {2, 0, 1030, 728}},          // too tall: shrinks, moves up
        {{2, 100, 1030, 674}, {700, 600}, laptop, {2, 54, 1030, 674}},         // fits once moved up
        {{300, 200, 400, 300}, {0, 0}, laptop, {300, 200, 400, 300}},          // already inside
        {{1300, 700, 400, 300}, {0, 0}, laptop, {966, 428, 400, 300}},         // off the bottom right
        {{-50, -9, 400, 300}, {0, 0}, laptop, {0, 0, 400, 300}},               // off the top left
        {{200, 200, 1500, 900}, {1500, 900}, laptop, {0, 0, 1500, 900}},       // cannot fit: title bar kept
        {{2, 10, 800, 500}, {0, 0}, {0, 28, 1366, 740}, {2, 28, 800, 500}},    // a panel at the top
        {{1400, 10, 800, 500}, {0, 0}, {1366, 0, 1920, 1080}, {1400, 10, 800, 500}}, // a second screen
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.outer.x()) + "," + std::to_string(c.outer.y()));
        EXPECT_EQ(xFitOnScreen(c.outer, c.minimum, c.available), c.out);
    }
}

// Each window stores its place under its own key, so FormA's values must not reach FormB, which
// has none and shows the defaults.
TEST(XModuleSettings, WindowPlacesRoundTripAndFixedWindowsKeepTheirSize)
{
    dqtest::TempProgramFolder tmp;
    QWidget window;
    window.resize(500, 400);
    ASSERT_TRUE(xWritePosition(&window, QStringLiteral("FormA"), 30, 40));
    EXPECT_TRUE(logExists(tmp));

    QWidget again;
    // Far from the stored size, so that 500 x 400 afterwards can have come from the file alone.
    again.resize(10, 10);
    xReadPosition(&again, QStringLiteral("FormA"), 200, 200);
    EXPECT_EQ(again.pos(), QPoint(40, 30));
    EXPECT_EQ(again.size(), QSize(500, 400));

    // Missing keys: the given place and the window's own size; a fixed dialog keeps its size.
    QDialog fixed;
    fixed.setFixedSize(321, 123);
    xReadPosition(&fixed, QStringLiteral("FormB"), 15, 25);
    EXPECT_EQ(fixed.pos(), QPoint(25, 15));
    EXPECT_EQ(fixed.size(), QSize(321, 123));
    // Reads the same missing key as the fixed dialog: without a stored size a sizable window also
    // stays as it was designed.
    QWidget sizable;
    sizable.resize(260, 150);
    xReadPosition(&sizable, QStringLiteral("FormB"), 15, 25);
    EXPECT_EQ(sizable.size(), QSize(260, 150));

    // A top beyond the screen comes back to 100.
    writeIni(tmp, QStringLiteral("LOG/DQPOSITION.INI"), QStringLiteral("[FormC]\r\nTOP=2000\r\nLEFT=7\r\n"));
    QWidget c;
    c.resize(100, 100);
    xReadPosition(&c, QStringLiteral("FormC"), 5, 5);
    // The left of 7 is kept although the top was replaced; one bad value does not discard the
    // other.
    EXPECT_EQ(c.pos(), QPoint(7, 100));
}

TEST(XModuleSettings, DamagedPlacesAreIgnoredAndNeverWrittenBack)
{
    dqtest::TempProgramFolder tmp;
    // The four values are bad in different ways: no number at all, a parked window's place, and
    // two sizes above the limit. All must read as missing.
    writeIni(tmp, QStringLiteral("LOG/DQPOSITION.INI"),
             QStringLiteral("[PriMain]\r\nTOP=abc\r\nLEFT=-32000\r\nHEIGHT=999999\r\nWIDTH=32767\r\n"));
    QWidget window;
    window.resize(420, 310);
    xReadPosition(&window, QStringLiteral("PriMain"), 100, 2);
    EXPECT_EQ(window.pos(), QPoint(2, 100));
    EXPECT_EQ(window.size(), QSize(420, 310));
    // Stores the place the window really has, top first. The size has not changed since the read,
    // so the two size keys must be removed and not just left alone, or the damaged values would
    // stay in the file.
    ASSERT_TRUE(xWritePosition(&window, QStringLiteral("PriMain"), window.y(), window.x()));
    const dq::IniFile ini(tmp.file(QStringLiteral("LOG/DQPOSITION.INI")));
    EXPECT_EQ(ini.readString("PriMain", "TOP", "?"), QStringLiteral("100"));
    EXPECT_EQ(ini.readString("PriMain", "LEFT", "?"), QStringLiteral("2"));
    // The damaged sizes are gone: the window opens at its own size next time.
    EXPECT_FALSE(ini.valueExists("PriMain", "HEIGHT"));
    EXPECT_FALSE(ini.valueExists("PriMain", "WIDTH"));

    // A place a caller passes that no screen holds is not stored either.
    ASSERT_TRUE(xWritePosition(&window, QStringLiteral("Other"), 40000, 3));
    EXPECT_FALSE(ini.valueExists("Other", "TOP"));
    EXPECT_EQ(ini.readString("Other", "LEFT", "?"), QStringLiteral("3"));
}

// The three blocks are three openings of one window, with the file carried from one to the next:
// an old size is ignored and dropped, then a size the user sets is stored, then that size is
// restored.
TEST(XModuleSettings, OnlyASizeTheUserSetIsRestored)
{
    dqtest::TempProgramFolder tmp;
    const QString key = QStringLiteral("Picker");
    // Created before the file exists and used in all three blocks, so its answers must follow the
    // file on the disk and not a copy read once.
    const dq::IniFile ini(tmp.file(QStringLiteral("LOG/DQPOSITION.INI")));
    // Earlier versions stored 1022 x 640 for every window: that is not the user's size.
    writeIni(tmp, QStringLiteral("LOG/DQPOSITION.INI"), QStringLiteral("[Picker]\r\nTOP=50\r\nLEFT=60\r\nHEIGHT=640\r\nWIDTH=1022\r\n"));
    {
        QWidget w;
        w.resize(240, 180); // the size its layout needs
        xReadPosition(&w, key, 200, 200);
        EXPECT_EQ(w.size(), QSize(240, 180));
        EXPECT_EQ(w.pos(), QPoint(60, 50));
        // Writing must remove the old 640 and not just skip the size; otherwise the stale entry
        // would remain for the next opening.
        ASSERT_TRUE(xWritePosition(&w, key, w.y(), w.x()));
        EXPECT_FALSE(ini.valueExists(key, "HEIGHT")); // unchanged: not stored
    }
    {
        QWidget w;
        w.resize(240, 180);
        xReadPosition(&w, key, 200, 200);
        EXPECT_EQ(w.size(), QSize(240, 180));
        // Comes after the read, as a user's drag would. The difference from the 240 x 180 the
        // window opened with is what makes the size worth storing.
        w.resize(300, 220); // the user makes it larger
        ASSERT_TRUE(xWritePosition(&w, key, w.y(), w.x()));
        EXPECT_EQ(ini.readString(key, "HEIGHT", "?"), QStringLiteral("220"));
    }
    {
        QWidget w;
        w.resize(240, 180);
        xReadPosition(&w, key, 200, 200);
        EXPECT_EQ(w.size(), QSize(300, 220)); // the user's size comes back and stays stored
        // The size is unchanged since the read, just as in the first block, yet here it must stay
        // in the file. Comparing with the size at opening alone would delete the user's choice on
        // the second closing.
        ASSERT_TRUE(xWritePosition(&w, key, w.y(), w.x()));
        EXPECT_EQ(ini.readString(key, "WIDTH", "?"), QStringLiteral("300"));
    }
}

// The stored numbers are each acceptable by themselves and become too much only together with the
// screen, so this exercises the fitting step and not the check of single values.
TEST(XModuleSettings, RestoredPlacesAndSizesAreClampedToTheAvailableScreen)
{
    dqtest::TempProgramFolder tmp;
    // Taken from the screen the test runs on, so that the stored numbers pass its edges whatever
    // its size.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // A top 50 above the bottom edge and a left 20 before the right edge stay within the limits of
    // xPlaceOnScreen (40 and 10), so they are not replaced by its defaults. Height and width are
    // larger than the screen and must be cut.
    const QString big = QStringLiteral("[Big]\r\nTOP=%1\r\nLEFT=%2\r\nHEIGHT=%3\r\nWIDTH=%4\r\n")
                            .arg(available.height() - 50)
                            .arg(available.width() - 20)
                            .arg(available.height() + 300)
                            .arg(available.width() + 400);
    writeIni(tmp, QStringLiteral("LOG/DQPOSITION.INI"), big);
    QWidget w;
    w.setMinimumSize(120, 90);
    w.resize(200, 100);
    // Shown before the read, because Qt knows the frame around a window only once it is on the
    // screen, and the frame has to fit too.
    w.show();
    xReadPosition(&w, QStringLiteral("Big"), 200, 200);
    EXPECT_TRUE(available.contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y() << " "
                                                       << w.frameGeometry().width() << "x" << w.frameGeometry().height();
    EXPECT_GT(w.height(), available.height() / 2); // as large as the screen allows, not the old size

    // A window whose layout needs more than the screen keeps its minimum and its title bar.
    QWidget tall;
    // The layout needs 100 pixels more than there are, so shrinking cannot help.
    tall.setMinimumSize(300, available.height() + 100);
    tall.show();
    // Nothing is stored under "Tall", so the place passed in is used. It has to be fitted as well:
    // the top moves from 200 up to the edge, where the title bar can be reached.
    xReadPosition(&tall, QStringLiteral("Tall"), 200, 200);
    EXPECT_EQ(tall.frameGeometry().top(), available.top());
    EXPECT_GE(tall.height(), available.height() + 100);
}

namespace {

// A grid of three columns whose order and widths are known. Each test block builds a new one, so
// any difference from the design must have come from the settings file. The model is declared
// before the view that shows it and so outlives it.
struct GridFixture {
    QStandardItemModel model{2, 3};
    QTableView view;
    GridFixture()
    {
        const char *fields[] = {"DQM05", "DQM01", "DQM17"};
        const char16_t *titles[] = {u"번호", u"이름", u"전화"};
        for (int c = 0; c < 3; ++c) {
            model.setHeaderData(c, Qt::Horizontal, QString::fromUtf16(titles[c]));
            // Layouts are stored by field name and not by title or number, so each column carries
            // its field under a role of its own.
            model.setHeaderData(c, Qt::Horizontal, QLatin1String(fields[c]), kGridFieldRole);
        }
        // The header has no sections until it has a model, so the widths can be set only after
        // this.
        view.setModel(&model);
        for (int c = 0; c < 3; ++c)
            view.horizontalHeader()->resizeSection(c, 60);
    }
    // Lists the fields as the user sees them. Moving a column changes the header and not the
    // model, so the position on the screen is first turned into a model column.
    QStringList order() const
    {
        QStringList out;
        for (int n = 0; n < 3; ++n)
            out << model.headerData(view.horizontalHeader()->logicalIndex(n), Qt::Horizontal, kGridFieldRole).toString();
        return out;
    }
    // Looks a column up by field, so the answer does not depend on where it has been moved. An
    // unknown field gives -1, which no real width equals.
    int width(const char *field) const
    {
        for (int c = 0; c < 3; ++c)
            if (model.headerData(c, Qt::Horizontal, kGridFieldRole).toString() == QLatin1String(field))
                return view.horizontalHeader()->sectionSize(c);
        return -1;
    }
};

} // namespace

// Follows one settings file through its life: saved, loaded once without its columns, loaded in
// full, reset, and then damaged by hand. Each block depends on what the one before left in the
// file.
TEST(XModuleSettings, GridLayoutsAreSavedLoadedAndReset)
{
    dqtest::TempProgramFolder tmp;
    const QString key = QStringLiteral("DQPRIREP");
    {
        GridFixture g;
        // moveSection counts positions on the screen, while resizeSection below counts model
        // columns. After the move, column 2 is therefore still DQM17 although it now stands first.
        g.view.horizontalHeader()->moveSection(2, 0); // DQM17 first
        g.view.horizontalHeader()->resizeSection(2, 111);
        // Model column 1 is DQM01, which the move pushed to the last place. That is why its "R" is
        // expected under key 2 and not 1.
        g.model.setHeaderData(1, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        QFont f = g.view.font();
        f.setPointSize(12);
        g.view.setFont(f);
        ASSERT_TRUE(xGridSave(key, &g.view));
    }
    dq::IniFile ini(tmp.file(QStringLiteral("LOG/DQPRIREP.INI")));
    // The keys are places on the screen counted from 0, so the moved DQM17 comes first with its
    // width of 111.
    EXPECT_EQ(ini.readString(QStringLiteral("FLD"), QStringLiteral("0"), QString()), QStringLiteral("DQM17"));
    EXPECT_EQ(ini.readString(QStringLiteral("LEN"), QStringLiteral("0"), QString()), QStringLiteral("111"));
    EXPECT_EQ(ini.readString(QStringLiteral("ALI"), QStringLiteral("2"), QString()), QStringLiteral("R"));
    EXPECT_EQ(ini.readString(QStringLiteral("VAR"), QStringLiteral("FSIZE"), QString()), QStringLiteral("12"));
    // Saving alone does not set STA; the first load does. The stored columns therefore take effect
    // from the second load on.
    EXPECT_EQ(ini.readString(QStringLiteral("VAR"), QStringLiteral("STA"), QStringLiteral("none")), QStringLiteral("none"));

    const QStringList designed = {QStringLiteral("DQM05"), QStringLiteral("DQM01"), QStringLiteral("DQM17")};
    {
        // STA not yet "GO": the designed columns stay, the font applies, STA becomes "GO".
        GridFixture g;
        EXPECT_TRUE(xGridLoad(key, &g.view));
        EXPECT_EQ(g.order(), designed);
        EXPECT_EQ(g.view.font().pointSize(), 12);
        // The header keeps a font of its own and must follow the grid's.
        EXPECT_EQ(g.view.horizontalHeader()->font().pointSize(), 12);
        EXPECT_EQ(ini.readString(QStringLiteral("VAR"), QStringLiteral("STA"), QString()), QStringLiteral("GO"));
    }
    {
        // STA is "GO" now, so the same call that left the columns alone before applies the stored
        // order, width and alignment.
        GridFixture g;
        xGridLoad(key, &g.view);
        EXPECT_EQ(g.order(), QStringList({QStringLiteral("DQM17"), QStringLiteral("DQM05"), QStringLiteral("DQM01")}));
        EXPECT_EQ(g.width("DQM17"), 111);
        // The mask drops the vertical part, which is stored in the same number and is not part of
        // this check.
        EXPECT_EQ(g.model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
        EXPECT_EQ(g.model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
    }
    // Afterwards a load leaves the designed order and the width of 60 in place of the stored 111.
    ASSERT_TRUE(xGridReset(key));
    {
        GridFixture g;
        xGridLoad(key, &g.view);
        EXPECT_EQ(g.order(), designed);
        EXPECT_EQ(g.width("DQM17"), 60);
    }
    // Font size outside 8..20 gives 9; a missing name gives the default.
    ini.writeString(QStringLiteral("VAR"), QStringLiteral("FSIZE"), QStringLiteral("24"));
    ini.deleteKey(QStringLiteral("VAR"), QStringLiteral("FNAME"));
    {
        GridFixture g;
        xGridLoad(key, &g.view);
        EXPECT_EQ(g.view.font().pointSize(), 9);
        EXPECT_EQ(g.view.font().family(), u(u"굴림체"));
    }
    // A stored field the grid no longer has leaves the column where it is.
    ini.writeString(QStringLiteral("FLD"), QStringLiteral("0"), QStringLiteral("GONE"));
    {
        GridFixture g;
        xGridLoad(key, &g.view);
        EXPECT_EQ(g.order().size(), 3);
        EXPECT_EQ(g.order().first(), QStringLiteral("DQM05"));
    }
}

// The program runs on the server when the stored name leads to its own folder. A missing entry and
// an empty one differ: without the file the program folder is assumed and the answer is yes, while
// an empty ServerName gives no.
TEST(XModuleSettings, ServerTest)
{
    dqtest::TempProgramFolder tmp;
    QDir().mkpath(tmp.file(QStringLiteral("Other")));
    // Differs from the real path if that has any small letter; the last row then expects it to be
    // another folder.
    const QString upper = tmp.path().toUpper();
    struct Case {
        QString stored;
        bool present;
        bool isServer;
    } cases[] = {
        {QString(), false, true}, // missing: the program folder itself
        {tmp.path(), true, true},
        {tmp.path() + QStringLiteral("/"), true, true},
        {tmp.path() + QStringLiteral("/./"), true, true},
        {QString(), true, false},
        {QStringLiteral("//server/dq/"), true, false},
        {QStringLiteral("\\\\SERVER\\DQ\\"), true, false},
        {tmp.path() + QStringLiteral("/Other"), true, false},
        {upper, true, upper == tmp.path()}, // on this platform names differ by case
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        if (c.present)
            writeIni(tmp, QStringLiteral("LOG/DQUSER.INI"), QStringLiteral("[SERVER]\r\nServerName=") + c.stored + QStringLiteral("\r\n"));
        else
            QFile::remove(tmp.file(QStringLiteral("LOG/DQUSER.INI")));
        TServerInformation info;
        // Starts with the wrong answer, so a call that leaves the field untouched fails.
        info.IsServer = !c.isServer;
        xReadServerInformation(info);
        // The name is returned as stored apart from outer spaces: a trailing slash or "/./" stays,
        // although both count as the same folder in the comparison. xDataFolder, in contrast,
        // tidies its result.
        EXPECT_EQ(info.ServerName, c.present ? c.stored.trimmed() : tmp.path());
        EXPECT_EQ(info.IsServer, c.isServer);
    }
    EXPECT_TRUE(logExists(tmp));
}

TEST(XModuleSettings, HelpPagesGoThroughTheOpenerAndAMissingSiteIsReported)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    QList<QUrl> opened;
    bool answer = true;
    // Replaces the browser by a recorder. It holds references to the two locals above, so it must
    // not stay installed after this test.
    const UrlOpener previous = xSetUrlOpener([&](const QUrl &url) {
        opened << url;
        return answer;
    });

    // True does not mean that a page was opened: without a HelpSite the call shows a message,
    // leaves the opener alone and still returns true.
    EXPECT_TRUE(xHelpPage(QStringLiteral("u_cow132"), QStringLiteral("u")));
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(u(u"인터넷을 통한 도움말자료실에 연결이 안됩니다.\r\r")));

    // The site ends in a slash and the second page begins with one; the addresses below must have
    // a single slash at each join. The second argument chooses the folder, "u" or "h", and ".htm"
    // is added to the page that lacks it.
    writeIni(tmp, QStringLiteral("LOG/DQUSER.INI"), QStringLiteral("[SERVER]\r\nHelpSite=help.test.invalid/\r\n"));
    xHelpPage(QStringLiteral("u_cow132"), QStringLiteral("u"));
    xHelpPage(QStringLiteral("/index.htm"), QStringLiteral("h"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("http://help.test.invalid/dataRoom/upgrade/co/u_cow132.htm"));
    EXPECT_EQ(opened[1].toString(), QStringLiteral("http://help.test.invalid/manualRoom/index.htm"));
    // Still the one from the missing site: pages that open add no message.
    EXPECT_EQ(messages.messages.size(), 1);

    // The recorder reads this variable when it is called, so the change applies to the next page.
    // The failure shows as a second message and not in the result.
    answer = false; // the browser could not be started
    EXPECT_TRUE(xHelpPage(QStringLiteral("u_cow134"), QStringLiteral("u")));
    EXPECT_EQ(messages.messages.size(), 2);
    // Puts the earlier opener back before the locals the recorder refers to are gone.
    xSetUrlOpener(previous);
}

// Both ways end in false, and the message tells them apart: one file cannot be found, the other is
// there but cannot be registered.
TEST(XModuleSettings, RegisterDllNeverClaimsSuccess)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    const QString missing = tmp.path() + QStringLiteral("\\SMSCall.DLL");
    EXPECT_FALSE(xRegisterDll(missing));
    // Stored as MMSCall.dll but asked for as MMSCALL.DLL: the file must be found in any letter
    // case, or the second message would be the one for a missing file.
    tmp.write(QStringLiteral("MMSCall.dll"), "MZ");
    const QString present = tmp.path() + QStringLiteral("\\MMSCALL.DLL");
    EXPECT_FALSE(xRegisterDll(present));
    ASSERT_EQ(messages.messages.size(), 2);
    // The message shows the path with forward slashes but the name as the caller wrote it.
    EXPECT_EQ(messages.messages[0], tmp.path() + u(u"/SMSCall.DLL을 찾을수가 없습니다\r프로그램이 설치된 폴더안에 반드시 이 파일이 있어야만 합니다"));
    EXPECT_EQ(messages.messages[1], tmp.path() + u(u"/MMSCALL.DLL를 레지스터에 등록할 수 없습니다."));
}
