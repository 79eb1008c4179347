// DQCaller started as its own program on the X desk, its caller-ID device on a pseudo
// terminal, worked with the keys and clicks of a user; what it wrote is read back from the
// files. The memo editor of " CID 수신내역" when another customer calls, and "종료" from the
// bar's menu while a record window holds an entry: the entry may keep the program, otherwise
// the program ends, the login's rights go with it and the next start asks for the login.
#include "DqrunOnX.h"

#include "CallerLine.h"

#include "../customers/CustomerTables.h"
#include "CallerCustomers.h"
#include "ComPortMap.h"
#include "DQPass21Logic.h"
#include "IniFile.h"
#include "UserTableSettings.h"
#include "WinPath.h"
#include "uDQCallerMain.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using xdesk::waitUntil;

namespace {

std::string str(const QString &s) { return s.toStdString(); }

QString run(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString xdotool(const QStringList &args) { return run("xdotool", args); }
QString windowInfo(quint64 window) { return run("xwininfo", {"-id", QString::number(window)}); }

// The top-left corner of a window's client area on the screen (another program's window).
QPoint clientTopLeft(quint64 window)
{
    const QString info = windowInfo(window);
    static const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s*(-?\\d+)")),
        y(QStringLiteral("Absolute upper-left Y:\\s*(-?\\d+)"));
    return QPoint(x.match(info).captured(1).toInt(), y.match(info).captured(1).toInt());
}

void clickAt(QPoint at, int button = 1)
{
    // A move "--sync" waits for the pointer to move: not when it stands there already.
    const bool there = xdotool({"getmouselocation"}).contains(QStringLiteral("x:%1 y:%2 ").arg(at.x()).arg(at.y()));
    QStringList args{"mousemove"};
    if (!there)
        args << "--sync";
    xdotool(args << QString::number(at.x()) << QString::number(at.y()) << "click" << QString::number(button));
}

// The uppermost window whose title is exactly title (xprop quotes it).
quint64 titled(const QString &title) { return xdesk::windowTitled("= \"" + title + "\""); }

class CallerProgramOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xdesk::onX()) << "runs on an X server with a window manager (run_under_x.sh)";
        data_ = demoDataFolder(tmp_, 2, 0);
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(data_, dqm, false, false));
        dqtest::appendRow(dqm, {{"DQM05", "       901"}, {"DQM01", "박유연"}, {"DQM12", "010-7777-0901"},
                                {"DQM65", "박유연01077770901"}});
        dqtest::appendRow(dqm, {{"DQM05", "       902"}, {"DQM01", "강태민"}, {"DQM12", "010-7777-0902"},
                                {"DQM65", "강태민01077770902"}});
        dqm.close();
        QDir(tmp_.path()).mkpath("LOG");
        dq::IniFile ini(dq::winJoin(tmp_.path(), "LOG\\DQCALLER.INI"));
        for (const auto &[key, value] : {std::pair{"CIDIS", "7"}, {"CIDP1", "Y"}, {"SCRON", "N"}, {"BIGON", "N"},
                                         {"AUTGO", "N"}, {"MEMON", "Y"}})
            ini.writeString("SET", key, value);
        ASSERT_TRUE(dq::ComPortMap::setDevicePath(1, line_.device(), tmp_.path()));
    }

    void TearDown() override
    {
        CallerLine::endProgram(caller_);
    }

    // The login switched on, with one user (admin / a1) holding every right.
    void loginOn()
    {
        QList<tUserRec> screen = DQPass21Logic::screenRows({});
        screen[0].UserID = "admin";
        screen[0].UserPass = "a1";
        Dataset users;
        ASSERT_TRUE(openUserTable(users, data_));
        ASSERT_TRUE(saveUsers(users, DQPass21Logic::rowsToSave({screen[0]})));
        ASSERT_TRUE(UserTableSettings::writePassNoUse(data_, false));
    }

    bool start()
    {
        return CallerLine::startProgram(caller_, tmp_.path());
    }

    // A call on the device from number (11 digits); true once the program logged it.
    bool call(const QByteArray &number)
    {
        const int before = calls();
        // Model 7's frame: date MMDD, time HHMM, the number; a minute later each call.
        line_.call(QString::fromLatin1(number), QByteArray::number(930 + before).rightJustified(4, '0'));
        return waitUntil([&] { return calls() == before + 1; }, 10000) && (QTest::qWait(300), true);
    }

    int calls() const
    {
        Dataset log;
        return OpenTableDQCIDT(data_, log, false, false) ? int(log.recordCount()) : -1;
    }

    QString memo(const char *code) const
    {
        return CallerCustomers::loadMemo(dq::winJoin(data_, QString("MEMO\\DQM-") + code + ".TXT"));
    }

    // "종료" in the bar's own menu (a right click on the bar, the last item).
    void endFromBar()
    {
        const quint64 bar = titled(" 개인정보(CID)");
        ASSERT_NE(bar, 0u);
        clickAt(clientTopLeft(bar) + QPoint(100, 22), 3);
        QTest::qWait(500);
        xdesk::keys({"Up", "Return"});
    }

    using Dataset = dq::xbase::Dataset;
    dqtest::TempProgramFolder tmp_;
    QString data_;
    CallerLine line_;
    QProcess caller_;
};

// Where the caller-ID window of the program has its memo editor and the memo's "저장": the
// same window built here (same settings, fonts and layout), never shown.
struct EngineLayout {
    QPoint save, memo;
};

EngineLayout engineLayout(const QString &data, const QString &program)
{
    TFormDQCallerMain probe(data, program);
    probe.setAttribute(Qt::WA_DontShowOnScreen);
    probe.show();
    QTest::qWait(50);
    EngineLayout l;
    for (QPushButton *b : probe.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("저장"))
            l.save = b->mapTo(&probe, b->rect().center());
    QWidget *memo = probe.memoEditor();
    l.memo = memo->mapTo(&probe, memo->rect().center());
    probe.hide();
    return l;
}

// The memo editor after a call from another customer: with nothing typed it takes the caller's
// memo, so the note typed next is saved for the caller; with a note typed it keeps the customer
// it was typed for, and once that note is saved it takes the caller's.
TEST_F(CallerProgramOnX, TheMemoEditorHoldsTheCustomerANoteIsSavedFor)
{
    struct Case {
        const char *what;
        const char *typedBefore;       // typed into 박유연's memo before 강태민 calls
        const char *park, *kang;       // what each memo file begins with afterwards
        const char *notPark, *notKang; // and what it does not hold
    };
    const Case cases[] = {
        {"nothing typed: the note goes to the caller", "", "park", "kang\nnote", "note", ""},
        {"a note typed: it goes to its customer, the next to the caller", "first", "park\nfirst", "kang\nnote", "note",
         "first"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (caller_.state() != QProcess::NotRunning) {
            caller_.kill();
            caller_.waitForFinished(5000);
        }
        tmp_.write("DATA/MEMO/DQM-901.TXT", "park\r\n");
        tmp_.write("DATA/MEMO/DQM-902.TXT", "kang\r\n");
        {
            Dataset log;
            ASSERT_TRUE(OpenTableDQCIDT(data_, log, false, false));
            dqtest::appendRow(log, {{"CIDDATE", "2026.03.15"}, {"CIDTIME", "09:59"}, {"CIDTELE", "010-7777-0901"},
                                    {"CIDDATA", "01077770901"}, {"CIDSERI", "       901"}, {"CIDNAME", "박유연/"},
                                    {"CIDMODE", "P"}, {"CIDLINE", "회선1x1"}, {"CIDSTAT", "T"},
                                    {"CIDSNUM", QString("c%1").arg(calls())}});
        }
        const EngineLayout layout = engineLayout(data_, tmp_.path());
        ASSERT_TRUE(start());
        ASSERT_TRUE(line_.heard(3, 20000));
        quint64 engine = 0;
        ASSERT_TRUE(waitUntil([&] { return (engine = titled(" CID 수신내역")) != 0; }, 20000));
        // 박유연's call, the log's last, is selected: her memo is in the editor. The user
        // clicks into it and goes to its end.
        clickAt(clientTopLeft(engine) + layout.memo);
        xdesk::keys({"ctrl+End"});
        if (*c.typedBefore)
            xdesk::type(QString::fromLatin1(c.typedBefore));
        // 강태민 calls. A note typed before is saved first; then the user types into the memo.
        ASSERT_TRUE(call("01077770902"));
        if (*c.typedBefore) {
            clickAt(clientTopLeft(engine) + layout.save);
            QTest::qWait(500);
            clickAt(clientTopLeft(engine) + layout.memo);
            xdesk::keys({"ctrl+End"});
        }
        xdesk::type("note");
        clickAt(clientTopLeft(engine) + layout.save);
        QTest::qWait(500);
        xdesk::screenshot(QStringLiteral("caller-memo-") + (*c.typedBefore ? "typed" : "untouched"));
        const QString park = memo("901"), kang = memo("902");
        EXPECT_TRUE(park.startsWith(QString::fromLatin1(c.park))) << str(park);
        EXPECT_TRUE(kang.startsWith(QString::fromLatin1(c.kang))) << str(kang);
        if (*c.notPark)
            EXPECT_FALSE(park.contains(QString::fromLatin1(c.notPark))) << str(park);
        if (*c.notKang)
            EXPECT_FALSE(kang.contains(QString::fromLatin1(c.notKang))) << str(kang);
    }
}

// "종료" while a record window holds an entry: its question comes first; "no" keeps the program
// with its windows, "yes" ends it. Ended, the process is gone, the rights its login wrote are
// taken back, and the next start asks for the login again.
TEST_F(CallerProgramOnX, EndingWithARecordWindowOpenEndsTheProgramAndItsLogin)
{
    struct Case {
        const char *what;
        const char *key;     // pressed in " CID 수신내역" on an unknown call
        const char *window;  // the record window it opens
        QStringList answers; // to "확실히 저장을 취소하시겠습니까 ?", one 종료 each
    };
    const Case cases[] = {
        {"신규A[F2], no then yes", "F2", " 개인자료처리", {"n", "y"}},
        {"신규B[F3], yes", "F3", " 업체 자료관리", {"y"}},
    };
    loginOn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(start());
        ASSERT_TRUE(waitUntil([&] { return xdesk::activeWindow() == titled(" 로그인"); }, 20000)) << "no login asked";
        QTest::qWait(500); // the ID box takes the keys once the window is shown whole
        xdesk::type("admin");
        xdesk::keys({"Return"});
        xdesk::type("a1");
        xdesk::keys({"Return"});
        ASSERT_TRUE(line_.heard(3, 20000));
        const QString strings = dq::winJoin(tmp_.path(), "LOG\\DQSTRING.INI");
        // The line may be opened a moment before the login is written down.
        EXPECT_TRUE(waitUntil([&] { return dq::IniFile(strings).readString("PASS", "ID", "").toUpper() == "ADMIN"; }))
            << "the login's ID: " << str(dq::IniFile(strings).readString("PASS", "ID", ""));
        quint64 engine = 0;
        ASSERT_TRUE(waitUntil([&] { return (engine = titled(" CID 수신내역")) != 0; }, 20000));
        ASSERT_TRUE(call("01099998888"));
        xdotool({"windowactivate", "--sync", QString::number(engine)});
        ASSERT_TRUE(waitUntil([&] { return xdesk::activeWindow() == engine; }));
        xdesk::keys({QString::fromLatin1(c.key)});
        ASSERT_TRUE(waitUntil([&] { return titled(QString::fromUtf8(c.window)) != 0; }, 10000));
        for (int n = 0; n < c.answers.size(); ++n) {
            endFromBar();
            quint64 question = 0;
            ASSERT_TRUE(waitUntil([&] { return (question = titled(" 확인")) && xdesk::activeWindow() == question; }, 10000))
                << "no question";
            xdesk::screenshot(QStringLiteral("caller-end-question-%1").arg(c.key));
            xdesk::keys({c.answers[n]});
            EXPECT_TRUE(waitUntil([&] { return titled(" 확인") == 0; }, 10000));
            if (n + 1 < c.answers.size()) {
                // Refused: the program runs on with its bar and the record window.
                QTest::qWait(1000);
                EXPECT_EQ(caller_.state(), QProcess::Running);
                EXPECT_NE(titled(" 개인정보(CID)"), 0u);
                EXPECT_NE(titled(QString::fromUtf8(c.window)), 0u);
            }
        }
        ASSERT_TRUE(caller_.waitForFinished(10000)) << "the program runs on after 종료";
        EXPECT_EQ(caller_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(caller_.exitCode(), 0);
        for (const char *key : {"NAME", "ID", "ADD", "REP", "DEL", "PRT", "SUP", "COS", "HOLDER"})
            EXPECT_FALSE(dq::IniFile(strings).valueExists("PASS", key)) << key;
    }
    // The next start asks for the login; leaving it ends the program.
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitUntil([&] { return xdesk::activeWindow() == titled(" 로그인"); }, 20000)) << "no login asked";
    xdesk::keys({"Escape"});
    ASSERT_TRUE(caller_.waitForFinished(10000));
    EXPECT_EQ(caller_.exitCode(), 0);
}

} // namespace
