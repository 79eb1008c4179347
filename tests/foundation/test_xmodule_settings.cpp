// Settings files, folders, window places, colours, grid layouts, rights, the server test,
// help pages and COM registration of xModule.
#include "Cp949.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "test_xmodule_print.h"
#include "xModule.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

QString u(const char16_t *s) { return QString::fromUtf16(s); }

bool logExists(const dqtest::TempProgramFolder &tmp) { return QFileInfo(tmp.file(QStringLiteral("LOG"))).isDir(); }

void writeIni(const dqtest::TempProgramFolder &tmp, const QString &relative, const QString &text)
{
    tmp.write(relative, dq::cp949::encode(text));
}

} // namespace

TEST(XModuleSettings, WithoutALogFolderEverythingFallsBackAndOnlyTheCreatingReadersMakeIt)
{
    dqtest::TempProgramFolder tmp;
    EXPECT_EQ(xDataFolder(), tmp.path());
    EXPECT_TRUE(xAutoSave());
    EXPECT_TRUE(xPassNoUse());
    EXPECT_TRUE(xRightSupervisor());

    QWidget window;
    window.resize(300, 200);
    EXPECT_TRUE(xReadPosition(&window, QStringLiteral("FormTest"), 120, 130));
    EXPECT_EQ(window.pos(), QPoint(130, 120));
    EXPECT_EQ(window.size(), QSize(300, 200)); // designed size kept
    EXPECT_FALSE(logExists(tmp));

    EXPECT_EQ(xReadFound(QStringLiteral("DQC")), 0);
    EXPECT_TRUE(logExists(tmp));
}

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
        writeIni(tmp, QStringLiteral("LOG/DQUSER.INI"), QStringLiteral("[SERVER]\r\n") + c.stored + QStringLiteral("\r\n"));
        const QString got = xDataFolder();
        if (foldsCase && got != c.folder)
            EXPECT_EQ(got.compare(c.folder, Qt::CaseInsensitive), 0) << got.toStdString();
        else
            EXPECT_EQ(got, c.folder);
    }
}

TEST(XModuleSettings, AutoSaveIsOffOnlyForZero)
{
    dqtest::TempProgramFolder tmp;
    for (const auto &[value, expected] : {std::pair{"0", false}, {"1", true}, {"", true}, {"x", true}, {"00", true}}) {
        SCOPED_TRACE(value);
        writeIni(tmp, QStringLiteral("LOG/DQUSER.INI"), QStringLiteral("[SERVER]\r\nAutoSaveMode=%1\r\n").arg(QLatin1String(value)));
        EXPECT_EQ(xAutoSave(), expected);
    }
}

TEST(XModuleSettings, ReadStringUpperCasesDefaultsBlanksAndCountsSortFromOne)
{
    dqtest::TempProgramFolder tmp;
    writeIni(tmp, QStringLiteral("LOG/DQSTRING.INI"),
             u(u"[X]\r\nSORT=0\r\nsort=0\r\nNAME=abc\r\nKOR=가나abc\r\n[Y]\r\nSORT=2\r\nEMPTY=\r\n"));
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

    ASSERT_TRUE(xWriteString(QStringLiteral("W"), QStringLiteral("K"), u(u"소문자 abc")));
    EXPECT_TRUE(tmp.read(QStringLiteral("LOG/DQSTRING.INI")).contains(dq::cp949::encode(u(u"K=소문자 abc"))));
    EXPECT_EQ(xReadString(QStringLiteral("W"), QStringLiteral("K"), QString()), u(u"소문자 ABC"));
}

TEST(XModuleSettings, FoundIntegers)
{
    dqtest::TempProgramFolder tmp;
    EXPECT_EQ(xReadFound(QStringLiteral("CorpSeek")), 0);
    ASSERT_TRUE(xWriteFound(QStringLiteral("CorpSeek"), 3));
    EXPECT_EQ(xReadFound(QStringLiteral("corpseek")), 3);
    EXPECT_EQ(dq::IniFile(tmp.file(QStringLiteral("LOG/DQFOUND.INI"))).readString(QStringLiteral("SET"), QStringLiteral("CorpSeek"), QString()),
              QStringLiteral("3"));
}

TEST(XModuleSettings, RightsAreGrantedWhilePasswordsAreUnusedAndRefusedOnlyByN)
{
    dqtest::TempProgramFolder tmp;
    writeIni(tmp, QStringLiteral("LOG/DQSTRING.INI"),
             QStringLiteral("[PASS]\r\nADD=n\r\nREP=y\r\nDEL=\r\nPRT=N\r\nSUP=N\r\nCOS=n\r\n"));
    // No data-folder LOG: passwords unused, everything granted.
    EXPECT_TRUE(xPassNoUse());
    EXPECT_TRUE(xRightAdd() && xRightEdit() && xRightDelete() && xRightPrint() && xRightSupervisor() && xRightMoney());

    // The data folder is the program folder here, so its LOG is the same folder.
    writeIni(tmp, QStringLiteral("LOG/DQUSER.INI"), QStringLiteral("[PASS]\r\nPassNoUse=Y\r\n"));
    EXPECT_TRUE(xPassNoUse());
    EXPECT_TRUE(xRightAdd()); // still granted
    writeIni(tmp, QStringLiteral("LOG/DQUSER.INI"), QStringLiteral("[PASS]\r\nPassNoUse=N\r\n"));
    EXPECT_FALSE(xPassNoUse());
    EXPECT_FALSE(xRightAdd());      // "n" refuses like "N"
    EXPECT_TRUE(xRightEdit());      // "y"
    EXPECT_TRUE(xRightDelete());    // blank
    EXPECT_FALSE(xRightPrint());
    EXPECT_FALSE(xRightSupervisor());
    EXPECT_FALSE(xRightMoney());
    writeIni(tmp, QStringLiteral("LOG/DQSTRING.INI"), QStringLiteral("[PASS]\r\nNAME=kim\r\n"));
    EXPECT_TRUE(xRightAdd() && xRightEdit() && xRightDelete() && xRightPrint() && xRightSupervisor() && xRightMoney());

    // The shared user file lives in the data folder, not the program folder.
    QDir().mkpath(tmp.file(QStringLiteral("DATA/LOG")));
    writeIni(tmp, QStringLiteral("LOG/DQUSER.INI"), QStringLiteral("[SERVER]\r\nServerName=%1/DATA\r\n[PASS]\r\nPassNoUse=N\r\n").arg(tmp.path()));
    EXPECT_TRUE(xPassNoUse()); // DATA/LOG/DQUSER.INI missing: default "Y"
    writeIni(tmp, QStringLiteral("DATA/LOG/DQUSER.INI"), QStringLiteral("[PASS]\r\nPassNoUse=N\r\n"));
    EXPECT_FALSE(xPassNoUse());
}

TEST(XModuleSettings, UserNameIdAndRefusalMessages)
{
    dqtest::TempProgramFolder tmp;
    EXPECT_EQ(xUserName(), u(u"사용자"));
    EXPECT_EQ(xUserID(), QStringLiteral("ZORVIN"));
    writeIni(tmp, QStringLiteral("LOG/DQSTRING.INI"), u(u"[PASS]\r\nNAME=홍길동\r\nID=kim01\r\n"));
    EXPECT_EQ(xUserName(), u(u"홍길동"));
    EXPECT_EQ(xUserID(), QStringLiteral("KIM01"));

    dqtest::MessageRecorder messages;
    EXPECT_TRUE(xSupervisorRefusal());
    EXPECT_TRUE(xMoneyRightRefusal());
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(messages.messages[0], u(u"관리자 권한이 없습니다. 전산관리자에게 문의하여 관리자 권한여부를\r"
                                      u"확인하십시오.  시스템에 영향을 미치는 중요한 기능에 대해서는\r"
                                      u"관리자만이 조작이 가능합니다"));
    EXPECT_EQ(messages.messages[1], u(u"금전관리 사용권한이 없습니다.\r전산관리자에게 문의하여 권한여부를 확인하십시오."));
}

TEST(XModuleSettings, WindowsColoursConvert)
{
    EXPECT_EQ(xWinColor(0x0080FFFF), QColor(255, 255, 128));
    EXPECT_EQ(xWinColor(0x00B8EBCA), QColor(0xCA, 0xEB, 0xB8));
    EXPECT_EQ(xWinColor(15461355), QColor(0xEB, 0xEB, 0xEB));
    EXPECT_EQ(xWinColorValue(QColor(0x12, 0x34, 0x56)), 0x00563412u);
    EXPECT_EQ(xWinColor(-2147483633), QGuiApplication::palette().color(QPalette::Window)); // clBtnFace
}

TEST(XModuleSettings, FormColourModes)
{
    dqtest::TempProgramFolder tmp;
    EXPECT_EQ(xFormColor(), QColor(255, 255, 255)); // fresh installation: white
    EXPECT_TRUE(logExists(tmp));

    writeIni(tmp, QStringLiteral("LOG/DQCOLOR.INI"), QStringLiteral("[COLOR]\r\nColorMode=3\r\nColorUser=8454143\r\n"));
    EXPECT_EQ(xFormColor(), QColor(255, 255, 128));
    writeIni(tmp, QStringLiteral("LOG/DQCOLOR.INI"), QStringLiteral("[COLOR]\r\nColorMode=1\r\nColorUser=8454143\r\n"));
    EXPECT_EQ(xFormColor(), QColor(0xEB, 0xEB, 0xEB));

    writeIni(tmp, QStringLiteral("LOG/DQCOLOR.INI"), QStringLiteral("[COLOR]\r\nColorMode=2\r\nColor=12\r\n"));
    EXPECT_EQ(xFormColor(), xWinColor(0x00B8EBCA)); // preset 1
    dq::IniFile ini(tmp.file(QStringLiteral("LOG/DQCOLOR.INI")));
    EXPECT_EQ(ini.readInteger(QStringLiteral("COLOR"), QStringLiteral("Color"), 0), 1);
    EXPECT_EQ(xFormColor(), xWinColor(0x00B7D0D7)); // preset 2: every window takes the next
    EXPECT_EQ(ini.readInteger(QStringLiteral("COLOR"), QStringLiteral("Color"), 0), 2);
    ini.writeString(QStringLiteral("COLOR"), QStringLiteral("Color"), QStringLiteral("-7"));
    EXPECT_EQ(xFormColor(), xWinColor(0x00B8EBCA));
    ini.writeString(QStringLiteral("COLOR"), QStringLiteral("Color"), QStringLiteral("11"));
    EXPECT_EQ(xFormColor(), xWinColor(0x00CFD3BE)); // preset 12
}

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

TEST(XModuleSettings, WindowPlacesRoundTripAndFixedWindowsKeepTheirSize)
{
    dqtest::TempProgramFolder tmp;
    QWidget window;
    window.resize(500, 400);
    ASSERT_TRUE(xWritePosition(&window, QStringLiteral("FormA"), 30, 40));
    EXPECT_TRUE(logExists(tmp));

    QWidget again;
    again.resize(10, 10);
    xReadPosition(&again, QStringLiteral("FormA"), 200, 200);
    EXPECT_EQ(again.pos(), QPoint(40, 30));
    EXPECT_EQ(again.size(), QSize(500, 400));

    // Missing keys: the given place and 1022 x 640; a fixed dialog keeps its size.
    QDialog fixed;
    fixed.setFixedSize(321, 123);
    xReadPosition(&fixed, QStringLiteral("FormB"), 15, 25);
    EXPECT_EQ(fixed.pos(), QPoint(25, 15));
    EXPECT_EQ(fixed.size(), QSize(321, 123));
    QWidget sizable;
    xReadPosition(&sizable, QStringLiteral("FormB"), 15, 25);
    EXPECT_EQ(sizable.size(), QSize(1022, 640));

    // Non-numeric values read as 0; a top beyond the screen comes back to 100.
    writeIni(tmp, QStringLiteral("LOG/DQPOSITION.INI"), QStringLiteral("[FormC]\r\nTOP=20000\r\nLEFT=abc\r\n"));
    QWidget c;
    xReadPosition(&c, QStringLiteral("FormC"), 5, 5);
    EXPECT_EQ(c.pos(), QPoint(0, 100));
}

namespace {

struct GridFixture {
    QStandardItemModel model{2, 3};
    QTableView view;
    GridFixture()
    {
        const char *fields[] = {"DQM05", "DQM01", "DQM17"};
        const char16_t *titles[] = {u"번호", u"이름", u"전화"};
        for (int c = 0; c < 3; ++c) {
            model.setHeaderData(c, Qt::Horizontal, QString::fromUtf16(titles[c]));
            model.setHeaderData(c, Qt::Horizontal, QLatin1String(fields[c]), kGridFieldRole);
        }
        view.setModel(&model);
        for (int c = 0; c < 3; ++c)
            view.horizontalHeader()->resizeSection(c, 60);
    }
    QStringList order() const
    {
        QStringList out;
        for (int n = 0; n < 3; ++n)
            out << model.headerData(view.horizontalHeader()->logicalIndex(n), Qt::Horizontal, kGridFieldRole).toString();
        return out;
    }
    int width(const char *field) const
    {
        for (int c = 0; c < 3; ++c)
            if (model.headerData(c, Qt::Horizontal, kGridFieldRole).toString() == QLatin1String(field))
                return view.horizontalHeader()->sectionSize(c);
        return -1;
    }
};

} // namespace

TEST(XModuleSettings, GridLayoutsAreSavedLoadedAndReset)
{
    dqtest::TempProgramFolder tmp;
    const QString key = QStringLiteral("DQPRIREP");
    {
        GridFixture g;
        g.view.horizontalHeader()->moveSection(2, 0); // DQM17 first
        g.view.horizontalHeader()->resizeSection(2, 111);
        g.model.setHeaderData(1, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        QFont f = g.view.font();
        f.setPointSize(12);
        g.view.setFont(f);
        ASSERT_TRUE(xGridSave(key, &g.view));
    }
    dq::IniFile ini(tmp.file(QStringLiteral("LOG/DQPRIREP.INI")));
    EXPECT_EQ(ini.readString(QStringLiteral("FLD"), QStringLiteral("0"), QString()), QStringLiteral("DQM17"));
    EXPECT_EQ(ini.readString(QStringLiteral("LEN"), QStringLiteral("0"), QString()), QStringLiteral("111"));
    EXPECT_EQ(ini.readString(QStringLiteral("ALI"), QStringLiteral("2"), QString()), QStringLiteral("R"));
    EXPECT_EQ(ini.readString(QStringLiteral("VAR"), QStringLiteral("FSIZE"), QString()), QStringLiteral("12"));
    EXPECT_EQ(ini.readString(QStringLiteral("VAR"), QStringLiteral("STA"), QStringLiteral("none")), QStringLiteral("none"));

    const QStringList designed = {QStringLiteral("DQM05"), QStringLiteral("DQM01"), QStringLiteral("DQM17")};
    {
        // STA not yet "GO": the designed columns stay, the font applies, STA becomes "GO".
        GridFixture g;
        EXPECT_TRUE(xGridLoad(key, &g.view));
        EXPECT_EQ(g.order(), designed);
        EXPECT_EQ(g.view.font().pointSize(), 12);
        EXPECT_EQ(g.view.horizontalHeader()->font().pointSize(), 12);
        EXPECT_EQ(ini.readString(QStringLiteral("VAR"), QStringLiteral("STA"), QString()), QStringLiteral("GO"));
    }
    {
        GridFixture g;
        xGridLoad(key, &g.view);
        EXPECT_EQ(g.order(), QStringList({QStringLiteral("DQM17"), QStringLiteral("DQM05"), QStringLiteral("DQM01")}));
        EXPECT_EQ(g.width("DQM17"), 111);
        EXPECT_EQ(g.model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
        EXPECT_EQ(g.model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
    }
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

TEST(XModuleSettings, ServerTest)
{
    dqtest::TempProgramFolder tmp;
    QDir().mkpath(tmp.file(QStringLiteral("Other")));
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
        info.IsServer = !c.isServer;
        xReadServerInformation(info);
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
    const UrlOpener previous = xSetUrlOpener([&](const QUrl &url) {
        opened << url;
        return answer;
    });

    EXPECT_TRUE(xHelpPage(QStringLiteral("u_cow132"), QStringLiteral("u")));
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(u(u"인터넷을 통한 도움말자료실에 연결이 안됩니다.\r\r")));

    writeIni(tmp, QStringLiteral("LOG/DQUSER.INI"), QStringLiteral("[SERVER]\r\nHelpSite=help.test.invalid/\r\n"));
    xHelpPage(QStringLiteral("u_cow132"), QStringLiteral("u"));
    xHelpPage(QStringLiteral("/index.htm"), QStringLiteral("h"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toString(), QStringLiteral("http://help.test.invalid/dataRoom/upgrade/co/u_cow132.htm"));
    EXPECT_EQ(opened[1].toString(), QStringLiteral("http://help.test.invalid/manualRoom/index.htm"));
    EXPECT_EQ(messages.messages.size(), 1);

    answer = false; // the browser could not be started
    EXPECT_TRUE(xHelpPage(QStringLiteral("u_cow134"), QStringLiteral("u")));
    EXPECT_EQ(messages.messages.size(), 2);
    xSetUrlOpener(previous);
}

TEST(XModuleSettings, RegisterDllNeverClaimsSuccess)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    const QString missing = tmp.path() + QStringLiteral("\\SMSCall.DLL");
    EXPECT_FALSE(xRegisterDll(missing));
    tmp.write(QStringLiteral("MMSCall.dll"), "MZ");
    const QString present = tmp.path() + QStringLiteral("\\MMSCALL.DLL");
    EXPECT_FALSE(xRegisterDll(present));
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(messages.messages[0], tmp.path() + u(u"/SMSCall.DLL을 찾을수가 없습니다\r프로그램이 설치된 폴더안에 반드시 이 파일이 있어야만 합니다"));
    EXPECT_EQ(messages.messages[1], tmp.path() + u(u"/MMSCALL.DLL를 레지스터에 등록할 수 없습니다."));
}
