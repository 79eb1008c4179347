// The caller-ID settings window: the defaults of a fresh installation, every key written by
// the save, the device model rule, cancel writing nothing, the obscured accounts, the
// exclusive options and the lines 6 to 20 window.
#include "CallerSettings.h"
#include "MessageRecorder.h"
#include "TelephonyFake.h"
#include "TestSupport.h"
#include "uDQCallerPortSet.h"
#include "uDQCallerSet.h"

#include "IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opens the real settings window on a temporary program folder, works it through its widgets and
// keys, and judges the outcome by the INI files on disk, by what CallerSettings::load makes of
// them and by the journal of the fake telephony controls. The fake factory goes in before any
// window is built, so the logins and logouts a window asks for end up in that journal. Widgets are
// found by object name, which makes those names part of what the tests rely on. Tests that check a
// second reading save or cancel one window first and then load again from the same folder.
class CallerSetWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The call returns the factory that was in place, and TearDown puts it back. The lambda
        // captures this, so it must not stay installed once the fixture is gone.
        previous = setTelephonyFactory([this] { return fakes.make(); });
    }
    void TearDown() override { setTelephonyFactory(previous); }

    // Finds a widget by type and object name, so a renamed widget or one of another type fails
    // here with its name in the log. EXPECT is used because gtest's ASSERT macros cannot appear in
    // a function that returns a value.
    template <class T> T *child(QWidget &w, const QString &name)
    {
        T *c = w.findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    QString set(const QString &key) const
    {
        // The file is opened afresh on each call, so the answer is what the save left on disk. The
        // "<missing>" default tells an absent key from one stored with an empty value.
        return dq::IniFile(folder.file("LOG/DQCALLER.INI")).readString("SET", key, "<missing>");
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    FakeTelephony fakes;
    TelephonyFactory previous;
};

TEST_F(CallerSetWindowTest, FreshInstallationShowsTheDefaultsAndSaveWritesEveryKey)
{
    TFormDQCallerSet w(folder.path());
    w.show();
    // This is the full list of checked boxes: the loop below also requires every flag not named
    // here to be unchecked.
    const QStringList checked = {"CheckBoxCIDSH", "CheckBoxScrOn", "CheckBoxDDDNo", "CheckBoxColOn", "CheckBoxEntOn",
                                 "CheckBoxSpmOn"};
    for (const CallerSetFlag &f : callerSetFlags())
        EXPECT_EQ(child<QCheckBox>(w, f.object)->isChecked(), checked.contains(QLatin1String(f.object))) << f.object;
    EXPECT_TRUE(child<QRadioButton>(w, "RadioButtonF7")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(w, "RadioButtonS1")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(w, "RadioButtonL11")->isChecked());
    // The two digits of the object name are port and line, as in the keys CIDN11 to CIDN55. The
    // first and last fields stand for the 25.
    EXPECT_EQ(child<QLineEdit>(w, "xEditCIDN11")->text(), "회선1x1");
    EXPECT_EQ(child<QLineEdit>(w, "xEditCIDN55")->text(), "회선5x5");
    EXPECT_EQ(child<QLineEdit>(w, "xEditMyCall")->text(), "010-");
    EXPECT_EQ(child<QLineEdit>(w, "xEditFldNA")->text(), "신규A");
    EXPECT_EQ(child<QLineEdit>(w, "xEditFldNB")->text(), "신규B");
    // Missing accounts show empty fields, never the lowered empty marker.
    EXPECT_EQ(child<QLineEdit>(w, "xEditKTID")->text(), "");
    EXPECT_EQ(child<QLineEdit>(w, "xEditKTPW")->text(), "");
    EXPECT_EQ(child<QLineEdit>(w, "xEditLGCenID01")->text(), "");
    EXPECT_EQ(child<QLineEdit>(w, "xEditKTPW")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>(w, "xEditLGCenPW09")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QComboBox>(w, "ComboBoxLGCenLine")->currentIndex(), 0);
    // Shown means both consoles were logged out: rows disabled and named by their number.
    EXPECT_EQ(child<QCheckBox>(w, "CheckBoxLGCenU04")->text(), "회선04");
    EXPECT_FALSE(child<QPushButton>(w, "SpeedButtonLGCenTE04")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "SpeedButtonLGCenFW")->isEnabled());
    EXPECT_EQ(fakes.journal->lines, QStringList{"kt.logout"}); // no LG line was in use
    w.grab().save(dqtest::buildOutputFolder() + "/caller-settings.png");

    // F12 takes the same path as a user's save, and the result code tells it from a cancel.
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_EQ(w.result(), TFormDQCallerSet::kSaved);
    const QStringList keys = dq::IniFile(folder.file("LOG/DQCALLER.INI")).keys("SET");
    QStringList want;
    for (const CallerSetFlag &f : callerSetFlags())
        want << f.key;
    want << "CIDIS" << "MYCALL" << "FLDNA" << "FLDNB" << "SCRIS" << "LINIS";
    // Each port gives one CIDP key and five CIDN keys, 30 in all on top of the flags and the six
    // single keys. For p = 3 and n = 4 the key is CIDN34, whose default is checked further down as
    // 회선3x4.
    for (int p = 1; p <= 5; ++p) {
        want << QStringLiteral("CIDP%1").arg(p);
        for (int n = 1; n <= 5; ++n)
            want << QStringLiteral("CIDN%1%2").arg(p).arg(n);
    }
    // Comparing the count as well as each name catches a key too many, which the loop alone would
    // let through.
    EXPECT_EQ(keys.size(), want.size());
    for (const QString &k : want)
        EXPECT_TRUE(keys.contains(k)) << k.toStdString();
    struct Value {
        const char *key, *value;
    };
    for (const Value &v : {Value{"CIDNO", "N"}, {"CIDSH", "Y"}, {"SpmOn", "Y"}, {"CIDIS", "7"}, {"CIDP1", "N"},
                           {"CIDN34", "회선3x4"}, {"MYCALL", "010-"}, {"SCRIS", "1"}, {"LINIS", "11"}})
        EXPECT_EQ(set(v.key), QString(v.value)) << v.key;
    const dq::IniFile user(folder.file("LOG/DQUSER.INI"));
    // An account left empty is stored as "_" and not as an empty value, while the window above
    // shows the same account as an empty field.
    EXPECT_EQ(user.readString("KT", "UserID", "<missing>"), "_");
    EXPECT_EQ(user.readString("LGCEN", "LINE", "<missing>"), "0");
    EXPECT_EQ(user.readString("LGCEN", "FW09", "<missing>"), "0");
    // The file holds the accounts, so neither the group nor other users may have read permission
    // after the save.
    EXPECT_EQ(QFile::permissions(folder.file("LOG/DQUSER.INI")) & (QFile::ReadOther | QFile::ReadGroup), 0);
    // Another section written later keeps the file the user's own.
    ASSERT_TRUE(dq::IniFile(folder.file("LOG/DQUSER.INI")).writeString("SERVER", "ServerName", "_"));
    EXPECT_EQ(QFile::permissions(folder.file("LOG/DQUSER.INI")) & (QFile::ReadOther | QFile::ReadGroup), 0);
}

// A key missing from the settings file takes the program's own default (the last call on the
// bar, short numbers not taken for spam); what the window shows for a missing key applies only
// once the user saves it. Saving untouched changes exactly the flags whose shown value differs.
TEST_F(CallerSetWindowTest, MissingKeysTakeTheProgramsDefaultsUntilTheWindowIsSaved)
{
    // Flattens the settings into "KEY=value" strings in a fixed order, so two loads can be
    // compared position by position and a difference names its key.
    auto applied = [](const CallerSettings &s) {
        QStringList out{"CIDIS=" + s.model, "SCRIS=" + s.layout, "LINIS=" + s.rows, "MYCALL=" + s.awayNumber,
                        "FLDNA=" + s.labelA, "FLDNB=" + s.labelB};
        for (int p = 0; p < 5; ++p)
            out << QStringLiteral("CIDP%1=%2").arg(p + 1).arg(s.ports[p]);
        const std::pair<const char *, bool> flags[] = {
            {"DDDNO", s.areaCodeStrip}, {"CurGO", s.latestMatch},    {"NOBAL", s.dropWithheld},
            {"NOLEN", s.dropShort},     {"SPMON", s.shortIsSpam},    {"SCRON", s.restoreOnCall},
            {"AUTGO", s.autoClose},     {"CIDSH", s.announceShared}, {"BIGON", s.bigPopup},
            {"MEMON", s.memoPane},      {"MEMGO", s.memoFirstLine},  {"COLON", s.alternateColour},
            {"ENTON", s.enterOpens},    {"TIMON", s.copyWithNow},    {"CLPON", s.numberToClipboard},
            {"TOPON", s.lastCallOnBar}, {"MOSON", s.pcClock},        {"COPON", s.newIsCompany},
            {"CIDNO", s.callerIdOff},   {"OKCALL", s.awayNotice},    {"MEMOFF", s.hidePanes},
            {"CHKNA", s.relabelA},      {"CHKNB", s.relabelB}};
        // The bool is formatted as a number, so flags read 1 or 0 here and not the Y or N of the
        // file.
        for (const auto &[key, on] : flags)
            out << QStringLiteral("%1=%2").arg(QLatin1String(key)).arg(on);
        return out;
    };
    // Nothing has been written to the folder yet, so this load shows the defaults that apply
    // before the first save.
    const QStringList fresh = applied(CallerSettings::load(folder.path()));
    EXPECT_EQ(fresh, applied(CallerSettings())) << "the built-in defaults are the ones a missing file gives";
    EXPECT_TRUE(fresh.contains("CIDIS=7"));
    EXPECT_TRUE(fresh.contains("SPMON=0"));
    EXPECT_TRUE(fresh.contains("TOPON=1"));
    {
        TFormDQCallerSet w(folder.path());
        w.show();
        QTest::keyClick(&w, Qt::Key_F12);
        ASSERT_EQ(w.result(), TFormDQCallerSet::kSaved);
    }
    const QStringList saved = applied(CallerSettings::load(folder.path()));
    QStringList changed;
    // Both lists come from the same lambda and line up by index. value(i) gives an empty string
    // past the end where operator[] would assert, and the entry kept is the one after the save.
    for (int i = 0; i < fresh.size(); ++i)
        if (saved.value(i) != fresh[i])
            changed << saved.value(i);
    // The window shows CheckBoxSpmOn checked where the load default is off, and CheckBoxTopOn
    // unchecked where it is on, so an untouched save flips these two. The order is that of the
    // flags table in the lambda.
    EXPECT_EQ(changed, QStringList({"SPMON=1", "TOPON=0"}));
}

TEST_F(CallerSetWindowTest, DeviceModelScreenAndRowsFollowTheStoredValues)
{
    struct Case {
        const char *cidis, *scris, *linis;
        const char *radio;
        const char *saved, *savedScris, *savedLinis;
    };
    // Each row gives the three stored values, the radio button they select and the three values an
    // untouched save writes back. Models 3 and X both end up as 7, while 9 and 4 are kept. A SCRIS
    // of 0 becomes 1, and a LINIS of 10 becomes 06.
    const Case cases[] = {
        {"3", "2", "06", "RadioButtonF7", "7", "2", "06"},
        {"X", "0", "11", "RadioButtonF7", "7", "1", "11"},
        {"9", "1", "10", "RadioButtonF9", "9", "1", "06"},
        {"4", "2", "11", "RadioButtonF4", "4", "2", "11"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cidis);
        dq::IniFile(folder.file("LOG/DQCALLER.INI"))
            .writeStrings({{"SET", "CIDIS", c.cidis}, {"SET", "SCRIS", c.scris}, {"SET", "LINIS", c.linis}});
        TFormDQCallerSet w(folder.path());
        w.show();
        EXPECT_TRUE(child<QRadioButton>(w, c.radio)->isChecked());
        w.save();
        EXPECT_EQ(set("CIDIS"), QString(c.saved));
        EXPECT_EQ(set("SCRIS"), QString(c.savedScris));
        EXPECT_EQ(set("LINIS"), QString(c.savedLinis));
    }
}

TEST_F(CallerSetWindowTest, CancelWritesNeitherFile)
{
    dq::IniFile(folder.file("LOG/DQCALLER.INI")).writeStrings({{"SET", "CIDNO", "N"}});
    dq::IniFile(folder.file("LOG/DQUSER.INI")).writeStrings({{"SERVER", "ServerName", "_"}});
    // Whole file contents are kept, so even a rewrite that only reordered or reformatted the keys
    // would be noticed.
    const QByteArray callerBefore = folder.read("LOG/DQCALLER.INI"), userBefore = folder.read("LOG/DQUSER.INI");
    // The value 0 is no key at all: that round closes the window through close(), which has to
    // count as a cancel just as Escape does.
    for (int key : {int(Qt::Key_Escape), 0}) {
        TFormDQCallerSet w(folder.path());
        w.show();
        child<QCheckBox>(w, "CheckBoxCIDNo")->setChecked(true);
        child<QLineEdit>(w, "xEditKTID")->setText("changed");
        child<QCheckBox>(w, "CheckBoxQookOK")->setChecked(true);
        if (key)
            QTest::keyClick(&w, Qt::Key(key));
        else
            w.close();
        EXPECT_EQ(w.result(), TFormDQCallerSet::kCancelled);
        EXPECT_EQ(folder.read("LOG/DQCALLER.INI"), callerBefore);
        EXPECT_EQ(folder.read("LOG/DQUSER.INI"), userBefore);
    }
}

TEST_F(CallerSetWindowTest, AccountsAreStoredObscuredAndReadBackAsTyped)
{
    // The samples mix the characters most likely to upset a stored form: an underscore, which
    // alone marks an empty account, a tilde, braces, an ampersand, a space and Korean text.
    const QString id = "kim&lee_xyz~", password = "p@ss word{}", lineId = "070-1234-5678", linePw = "한글zz";
    {
        TFormDQCallerSet w(folder.path());
        w.show();
        child<QCheckBox>(w, "CheckBoxQookOK")->setChecked(true);
        child<QLineEdit>(w, "xEditKTID")->setText(id);
        child<QLineEdit>(w, "xEditKTPW")->setText(password);
        child<QCheckBox>(w, "CheckBoxLGCenOK")->setChecked(true);
        child<QCheckBox>(w, "CheckBoxLGCenU02")->setChecked(true);
        // Row 02 of the window is lgLines[1] for the engine, and index 1 of the line box below is
        // read back as lgOwnLine 1.
        child<QLineEdit>(w, "xEditLGCenID02")->setText(lineId);
        child<QLineEdit>(w, "xEditLGCenPW02")->setText(linePw);
        child<QComboBox>(w, "ComboBoxLGCenLine")->setCurrentIndex(1);
        child<QComboBox>(w, "ComboBoxLGCenFW02")->setCurrentIndex(3);
        // F3 shows no password.
        QTest::keyClick(&w, Qt::Key_F3);
        EXPECT_EQ(child<QLineEdit>(w, "xEditKTPW")->echoMode(), QLineEdit::Password);
        w.save();
    }
    // Fragments are searched for, not whole values, so a form that left part of the ID, password
    // or line number readable would fail too.
    const QByteArray raw = folder.read("LOG/DQUSER.INI");
    for (const char *plain : {"kim", "word", "1234"})
        EXPECT_FALSE(raw.contains(plain)) << plain;
    {
        TFormDQCallerSet w(folder.path());
        w.show();
        EXPECT_EQ(child<QLineEdit>(w, "xEditKTID")->text(), id);
        EXPECT_EQ(child<QLineEdit>(w, "xEditKTPW")->text(), password);
        EXPECT_EQ(child<QLineEdit>(w, "xEditLGCenID02")->text(), lineId);
        EXPECT_EQ(child<QLineEdit>(w, "xEditLGCenPW02")->text(), linePw);
        EXPECT_EQ(child<QComboBox>(w, "ComboBoxLGCenFW02")->currentIndex(), 3);
        // Cancel leaves the file as the first window saved it, so the engine load below tests that
        // save and not a second one.
        w.cancel();
    }
    // The engine reads what the window stored.
    const CallerSettings s = CallerSettings::load(folder.path());
    EXPECT_TRUE(s.ktInUse);
    EXPECT_EQ(s.ktUser, id);
    EXPECT_EQ(s.ktPassword, password);
    EXPECT_TRUE(s.lgInUse);
    EXPECT_EQ(s.lgOwnLine, 1);
    EXPECT_EQ(s.lgLines[1].id, lineId);
    EXPECT_EQ(s.lgLines[1].password, linePw);
    // Row 01 was never filled in, so its stored empty marker has to load as an empty ID.
    EXPECT_EQ(s.lgLines[0].id, "");
    // Every printable character survives the round trip.
    QString all;
    // The range covers the 95 printable ASCII characters from space to tilde in one string.
    for (char16_t c = 0x20; c <= 0x7E; ++c)
        all += QChar(c);
    EXPECT_EQ(revealAccountValue(obscureAccountValue(all)), all);
}

TEST_F(CallerSetWindowTest, ExclusiveOptions)
{
    TFormDQCallerSet w(folder.path());
    w.show();
    auto *restore = child<QCheckBox>(w, "CheckBoxScrOn");
    auto *onBar = child<QCheckBox>(w, "CheckBoxTopOn");
    auto *away = child<QCheckBox>(w, "CheckBoxMyCall");
    auto *big = child<QCheckBox>(w, "CheckBoxBigOn");
    // The first step only proves something if the box starts out checked, which the fresh defaults
    // provide.
    ASSERT_TRUE(restore->isChecked());
    onBar->setChecked(true);
    EXPECT_FALSE(restore->isChecked());
    restore->setChecked(true);
    EXPECT_FALSE(onBar->isChecked());
    restore->setChecked(false); // unchecking changes nothing
    EXPECT_FALSE(onBar->isChecked());
    // This pair works in one direction only: checking CheckBoxMyCall clears CheckBoxBigOn, but
    // checking CheckBoxBigOn again leaves CheckBoxMyCall as it is.
    big->setChecked(true);
    away->setChecked(true);
    EXPECT_FALSE(big->isChecked());
    big->setChecked(true);
    EXPECT_TRUE(away->isChecked());
    EXPECT_EQ(child<QCheckBox>(w, "CheckBoxNoLen")->text(), "2. 전화번호가 3자리 미만이면 수신내역에 저장하지 않습니다");
    EXPECT_EQ(child<QCheckBox>(w, "CheckBoxSpmOn")->text(), "3. 전화번호가 7자리 이하이면 스팸전화로 처리합니다");
}

TEST_F(CallerSetWindowTest, ConsolesAreLoggedOutOnShowAndClose)
{
    dq::IniFile(folder.file("LOG/DQUSER.INI"))
        .writeStrings({{"LGCEN", "US01", "Y"}, {"LGCEN", "ID01", obscureAccountValue("07011112222")},
                       {"LGCEN", "PW01", obscureAccountValue("pw")}});
    TFormDQCallerSet w(folder.path());
    w.show();
    // Showing the window has already logged the consoles out, so the journal is emptied to leave
    // only what the click causes.
    fakes.journal->lines.clear();
    child<QPushButton>(w, "SpeedButtonLGCenLogin")->click();
    EXPECT_EQ(fakes.journal->lines, QStringList{"lg01.login(07011112222,pw,)"});
    // The login result carries the extension: USER_EXTEN:201 lands in the NE field of row 01, and
    // the row's caption changes to 성공01.
    fakes.lg[0]->fireLoginResult("STATUS:1|USER_EXTEN:201|CALLERID:07011112222");
    EXPECT_EQ(child<QCheckBox>(w, "CheckBoxLGCenU01")->text(), "성공01");
    EXPECT_TRUE(child<QPushButton>(w, "SpeedButtonLGCenFW")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(w, "xEditLGCenNE01")->text(), "201");
    // A ring with ISDIAL:0 puts the caller's number, with hyphens added, in the row's TE field and
    // enables that row's button.
    fakes.lg[0]->fireRing("ISDIAL:0|CALLERID:01011112222");
    EXPECT_EQ(child<QLineEdit>(w, "xEditLGCenTE01")->text(), "010-1111-2222");
    EXPECT_TRUE(child<QPushButton>(w, "SpeedButtonLGCenTE01")->isEnabled());
    w.findChild<QTabWidget *>()->setCurrentIndex(5);
    w.grab().save(dqtest::buildOutputFolder() + "/caller-settings-lg.png");
    // Forwarding from the window fills the start field.
    child<QComboBox>(w, "ComboBoxLGCenFW01")->setCurrentIndex(2);
    child<QLineEdit>(w, "xEditLGCenFT01")->setText("010-2222 3333");
    child<QPushButton>(w, "SpeedButtonLGCenFW")->click();
    EXPECT_EQ(messages.messages, QStringList{"착신전환 처리되었습니다"});
    EXPECT_EQ(child<QLineEdit>(w, "xEditLGCenFD01")->text().size(), 10);
    fakes.kt->fireLogin(200);
    EXPECT_TRUE(w.ktConsole().session);
    // Both consoles are logged in by now, so the two logouts that follow come from the cancel
    // alone, KT first.
    fakes.journal->lines.clear();
    w.cancel();
    EXPECT_EQ(fakes.journal->lines, (QStringList{"kt.logout", "lg01.logout"}));
}

TEST_F(CallerSetWindowTest, LinesSixToTwentyWindow)
{
    {
        TFormDQCallerPortSet w(folder.path());
        // field() takes the line number itself, 6 to 20, and not an index from zero. A line
        // without a stored name shows 회선 and its two digits.
        EXPECT_EQ(w.field(6)->text(), "회선06");
        EXPECT_EQ(w.field(20)->text(), "회선20");
        w.field(7)->setText("2층 주방");
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(w.result(), 2);
        EXPECT_EQ(set("CIDx07"), "<missing>");
    }
    // A new window is needed because the first one was cancelled with its edit dropped.
    TFormDQCallerPortSet w(folder.path());
    w.field(7)->setText("2층 주방");
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_EQ(w.result(), 1);
    EXPECT_EQ(set("CIDx07"), "2층 주방");
    EXPECT_EQ(set("CIDx20"), "회선20");
    EXPECT_EQ(CallerSettings::load(folder.path()).lineName(1, 7), "2층 주방");
}

} // namespace
