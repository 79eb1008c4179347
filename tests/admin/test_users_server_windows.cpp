// The user window over DQPASS21.DBF, the server-folder and colour window and the colour
// table: their rules without a screen, the encrypted table opened with the password from
// the setting, and the windows offscreen.
#include "../foundation/SchemaTables.h"
#include "AdminWindows.h"
#include "BackupLog.h"
#include "DQPass21Logic.h"
#include "DQServerLogic.h"
#include "DQSystemLogic.h"
#include "Dataset.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "UserTableSettings.h"
#include "WinPath.h"
#include "uDQPass21.h"
#include "uDQServer.h"
#include "xColorTable.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using dq::xbase::Dataset;

namespace {

// G and R fill the seven rights of a row, U and S its enable column. The short names let a whole
// row be read on one line.
const QString G = DQPass21Logic::kGranted;
const QString R = DQPass21Logic::kRefused;
const QString U = DQPass21Logic::kInUse;
const QString S = DQPass21Logic::kStopped;

// Builds one row for a table or for a comparison. The rights are taken in the order of the
// DQPass21Logic::Right enum, and value() gives an empty string past the end of the list, so a list
// that is too short leaves blank rights instead of failing.
tUserRec user(const QString &name, const QString &id, const QString &pass, QStringList rights, const QString &ena)
{
    tUserRec u{name, id, pass};
    for (int r = 0; r < DQPass21Logic::RightCount; ++r)
        DQPass21Logic::right(u, DQPass21Logic::Right(r)) = rights.value(r);
    u.UserEna = ena;
    return u;
}

// Writes rows into DQPASS21.DBF of folder, created with password.
void writeUserTable(const QString &folder, const QString &password, const QList<tUserRec> &rows)
{
    // A failed ASSERT returns from this helper but not from the test that called it. The test then
    // goes on and fails at its own checks of the table.
    ASSERT_TRUE(dqtest::createSchemaTable(folder, "DQPASS21.DBF", password.toLatin1()).isOk());
    Dataset t;
    dqtest::openTable(t, folder, "DQPASS21.DBF", password);
    for (const tUserRec &u : rows) {
        // A record is appended blank, filled and unlocked before the next one. The local Dataset
        // is gone when the helper returns, so the code under test opens the table for itself.
        ASSERT_TRUE(t.appendBlank());
        t.setField("USERNAME", u.UserName);
        t.setField("USERID", u.UserID);
        t.setField("USERPASS", u.UserPass);
        t.setField("USERADD", u.UserAdd);
        t.setField("USERREP", u.UserRep);
        t.setField("USERDEL", u.UserDel);
        t.setField("USERPRT", u.UserPrt);
        t.setField("USERCOS", u.UserCos);
        t.setField("USERCMS", u.UserCMS);
        t.setField("USERSUP", u.UserSup);
        t.setField("USERENA", u.UserEna);
        ASSERT_TRUE(t.unlockRecord());
    }
}

// Reads the table back through a Dataset of its own, so the result comes from the file and not
// from the object that saved it. EXPECT is used because ASSERT needs a function that returns void.
// Callers trim the texts before they compare them.
QList<tUserRec> readUserTable(const QString &folder, const QString &password)
{
    Dataset t;
    t.setFolder(folder);
    t.setTableName("DQPASS21.DBF");
    t.setPassword(password);
    QList<tUserRec> rows;
    EXPECT_TRUE(t.open());
    loadUsers(t, rows);
    return rows;
}

// The rows cover the cases the rules distinguish: an administrator stored under another name with
// everything refused, a user with a mixture of blank, refused and granted rights, and a user who
// is in use but has no ID.
QList<tUserRec> threeStoredUsers()
{
    return {
        user("아무개", "BOSS", "PW1", {R, R, R, R, R, R, R}, S), // the administrator row as stored
        user("김철수", "KIM", "K1", {"", R, "", G, "", "", ""}, ""),
        user("이영희", "", "", {G, G, G, G, G, G, G}, U),
    };
}

} // namespace

// ---- rules --------------------------------------------------------------------------------

TEST(UserWindowLogic, ScreenRowsFromAThreeRowTable)
{
    // Three stored rows come back as the fixed 30 of the window. The ASSERT on the size guards the
    // indexing below.
    const QList<tUserRec> rows = DQPass21Logic::screenRows(threeStoredUsers());
    ASSERT_EQ(rows.size(), 30);
    // The administrator: fixed name, stored ID and password, everything granted.
    EXPECT_EQ(rows[0], user(DQPass21Logic::kAdminName, "BOSS", "PW1", {G, G, G, G, G, G, G}, U));
    // Blank rights read as granted, a blank supervisor right as refused, the enable text as stored.
    EXPECT_EQ(rows[1], user("김철수", "KIM", "K1", {G, R, G, G, G, G, R}, ""));
    // The missing ID changes nothing here. Showing the rows keeps the stored state, and the user
    // is stopped later, by rowsToSave.
    EXPECT_EQ(rows[2], user("이영희", "", "", {G, G, G, G, G, G, G}, U));
    // Rows 3 to 29 have no stored record and are refused and stopped. This differs from a blank
    // right inside a stored row, which reads as granted.
    for (int n = 3; n < 30; ++n)
        EXPECT_EQ(rows[n], user("", "", "", {R, R, R, R, R, R, R}, S)) << n;
    // An empty table still shows the administrator.
    EXPECT_EQ(DQPass21Logic::screenRows({})[0], user(DQPass21Logic::kAdminName, "", "", {G, G, G, G, G, G, G}, U));
}

TEST(UserWindowLogic, CellClicksToggle)
{
    // Both toggles get the same inputs, including words of the other column and a blank. Only R
    // turns into G, and only S turns into U; the rest fall to the refusing side. A blank, for
    // example, gives R as a right and S as an enable text.
    const struct {
        QString before, right, enable;
    } cases[] = {{R, G, S}, {G, R, S}, {S, R, U}, {U, R, S}, {"", R, S}};
    for (const auto &c : cases) {
        EXPECT_EQ(DQPass21Logic::toggledRight(c.before), c.right) << c.before.toStdString();
        EXPECT_EQ(DQPass21Logic::toggledEnable(c.before), c.enable) << c.before.toStdString();
    }
    // U counts as granted as well as G, so the same test serves the rights and the enable column.
    EXPECT_TRUE(DQPass21Logic::isGranted(G));
    EXPECT_TRUE(DQPass21Logic::isGranted(U));
    EXPECT_FALSE(DQPass21Logic::isGranted(R));
    EXPECT_FALSE(DQPass21Logic::isGranted(S));
}

TEST(UserWindowLogic, RowsToSaveFixTheAdministratorStopUsersWithoutIdAndFitTheColumns)
{
    QList<tUserRec> screen = DQPass21Logic::screenRows(threeStoredUsers());
    // Name, rights and enable text of the administrator are spoiled on purpose. Saving must
    // restore them, yet keep the ID and password that were entered.
    screen[0] = user("누구", "BOSS", "PW1", {R, R, R, R, R, R, R}, S);
    screen[1].UserName = "가나다라마바사"; // 14 bytes into a 10-byte column
    screen[2].UserEna = U;                  // a name without ID
    // The spaces around the ID must go, and since "ID4" remains the row counts as having an ID and
    // keeps U.
    screen[3] = user("A", "  ID4  ", "P4", {G, G, R, R, R, R, R}, U);
    const QList<tUserRec> rows = DQPass21Logic::rowsToSave(screen);
    ASSERT_EQ(rows.size(), 30);
    EXPECT_EQ(rows[0], user(DQPass21Logic::kAdminName, "BOSS", "PW1", {G, G, G, G, G, G, G}, U));
    // Five syllables of two bytes fill the 10 bytes exactly. The other two are dropped whole.
    EXPECT_EQ(rows[1].UserName, "가나다라마");
    EXPECT_EQ(rows[2].UserEna, S);
    EXPECT_EQ(rows[3].UserID, "ID4");
    EXPECT_EQ(rows[3].UserEna, U);
    // A row nobody filled in is saved as stopped too.
    EXPECT_EQ(rows[29].UserEna, S);
}

TEST(UserWindowLogic, RowsThatDoNotReadAsTheWindowsWordsWereNotDeciphered)
{
    // Blank texts are accepted, so a row that was appended but not filled does not pass for a
    // wrong password.
    EXPECT_TRUE(DQPass21Logic::looksDeciphered(user("", "", "", {"", "", "", "", "", "", ""}, "")));
    EXPECT_TRUE(DQPass21Logic::looksDeciphered(user("x", "y", "z", {G, R, G, R, G, R, G}, S)));
    // One right that is neither blank nor a known word is enough to reject the row, even when the
    // others are blank.
    EXPECT_FALSE(DQPass21Logic::looksDeciphered(user("", "", "", {"Yq!", "", "", "", "", "", ""}, "")));
    // The enable text is judged as well: seven proper rights do not make up for an unreadable one.
    EXPECT_FALSE(DQPass21Logic::looksDeciphered(user("", "", "", {G, G, G, G, G, G, G}, "\x01\x7f")));
}

// ---- the table --------------------------------------------------------------------------

TEST(UserTable, OpensWithThePasswordFromTheSharedSetting)
{
    dqtest::TempProgramFolder tmp;
    // No DQUSER.INI has been written yet, so this is the value used when the setting is missing.
    EXPECT_EQ(UserTableSettings::tablePassword(tmp.path()), "90612734");
    tmp.write("LOG/DQUSER.INI", "[PASS]\r\nPassNoUse=N\r\nTablePass=A1B2C3D4\r\n");
    EXPECT_EQ(UserTableSettings::tablePassword(tmp.path()), "A1B2C3D4");
    EXPECT_FALSE(UserTableSettings::passNoUse(tmp.path()));
    // The table is created with the password in the INI file. openUserTable below gets just the
    // folder and has to find that password itself.
    writeUserTable(tmp.path(), "A1B2C3D4", threeStoredUsers());

    Dataset table;
    ASSERT_TRUE(openUserTable(table, tmp.path())) << table.lastError().message().toStdString();
    QList<tUserRec> stored;
    ASSERT_TRUE(loadUsers(table, stored));
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[1].UserName.trimmed(), "김철수");
    EXPECT_EQ(stored[1].UserID.trimmed(), "KIM");
    // The rows must read as the window's words, since a successful open does not prove that the
    // password was right.
    EXPECT_TRUE(std::all_of(stored.cbegin(), stored.cend(), DQPass21Logic::looksDeciphered));

    // A blank setting means the built-in default.
    tmp.write("LOG/DQUSER.INI", "[PASS]\r\nTablePass=\r\n");
    EXPECT_EQ(UserTableSettings::tablePassword(tmp.path()), "90612734");
    // The setting now yields a password the table was not created with, and still both open and
    // load succeed. The row texts are what reveals the mismatch, which is why callers need
    // looksDeciphered after loading.
    ASSERT_TRUE(openUserTable(table, tmp.path()));
    ASSERT_TRUE(loadUsers(table, stored));
    EXPECT_FALSE(std::all_of(stored.cbegin(), stored.cend(), DQPass21Logic::looksDeciphered));
}

TEST(UserTable, SavingAThreeRowTableAppendsTheOtherTwentySeven)
{
    dqtest::TempProgramFolder tmp;
    writeUserTable(tmp.path(), "90612734", threeStoredUsers());
    Dataset table;
    ASSERT_TRUE(openUserTable(table, tmp.path()));
    QList<tUserRec> stored;
    ASSERT_TRUE(loadUsers(table, stored));
    // Saving takes the same path as in the window: the stored rows are widened to 30 by
    // screenRows, edited, passed through rowsToSave and then written by saveUsers.
    QList<tUserRec> screen = DQPass21Logic::screenRows(stored);
    // Index 4 lies beyond the three stored records, so this user reaches the file only if
    // saveUsers appends records.
    screen[4] = user("박민수", "PARK", "P5", {G, R, R, R, R, R, R}, U);
    ASSERT_TRUE(saveUsers(table, DQPass21Logic::rowsToSave(screen)));
    // The table is closed before a second Dataset opens the same file to check it.
    table.close();

    const QList<tUserRec> rows = readUserTable(tmp.path(), "90612734");
    ASSERT_EQ(rows.size(), 30);
    EXPECT_EQ(DQPass21Logic::screenRows(rows)[0].UserID, "BOSS");
    // The administrator was stored as refused and stopped. G and U in the file show that the
    // corrected row was written over record 0, not merely displayed.
    EXPECT_EQ(rows[0].UserAdd.trimmed(), G);
    EXPECT_EQ(rows[0].UserEna.trimmed(), U);
    EXPECT_EQ(rows[2].UserEna.trimmed(), S); // a name without ID
    EXPECT_EQ(rows[4].UserID.trimmed(), "PARK");
    EXPECT_EQ(rows[4].UserRep.trimmed(), R);
    EXPECT_EQ(rows[29].UserEna.trimmed(), S);
}

// ---- the user window --------------------------------------------------------------------

TEST(UserWindow, ShowsTheTableClicksCellsAndSavesEverything)
{
    dqtest::TempProgramFolder tmp; // the program folder is the data folder
    // Created before the window, so that whatever the window says while it opens is recorded.
    dqtest::MessageRecorder messages;
    writeUserTable(tmp.path(), "90612734", threeStoredUsers());

    TFormDQPass21 window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A readable table opens without a message. If there is one, its text is printed with the
    // failure.
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
    EXPECT_TRUE(window.CheckBoxNoUse->isChecked()); // PassNoUse defaults to "Y"
    EXPECT_TRUE(window.BitBtnOK->isEnabled());
    EXPECT_EQ(window.xEditUserName[0]->GetText(), DQPass21Logic::kAdminName);
    // Object names count from 01 while the arrays count from 0: index 0 is "xEditUserName01" and
    // index 29 is "StaticTextEna30".
    EXPECT_EQ(window.xEditUserName[0]->objectName(), "xEditUserName01");
    EXPECT_EQ(window.StaticTextEna[29]->objectName(), "StaticTextEna30");
    EXPECT_EQ(window.xEditUserID[1]->GetText(), "KIM");
    // The right is the first index and the row the second, so [Rep][1] is the cell named
    // "StaticTextRep02".
    QLabel *rep2 = window.StaticTextRight[DQPass21Logic::Rep][1];
    EXPECT_EQ(rep2->objectName(), "StaticTextRep02");
    EXPECT_EQ(rep2->text(), R);
    EXPECT_EQ(rep2->palette().color(QPalette::WindowText), xWinColor(0x000000FF));

    // A click has to change the word and its colour together, so both are checked before and
    // after.
    QTest::mouseClick(rep2, Qt::LeftButton);
    EXPECT_EQ(rep2->text(), G);
    EXPECT_EQ(rep2->palette().color(QPalette::WindowText), xWinColor(0x00FF0000));
    // The stored enable text of this user is blank. Anything but S toggles to S, so a single click
    // stops the user.
    QTest::mouseClick(window.StaticTextEna[1], Qt::LeftButton);
    EXPECT_EQ(window.StaticTextEna[1]->text(), S);
    QTest::mouseClick(window.StaticTextRight[DQPass21Logic::Add][0], Qt::LeftButton); // row 1 is fixed
    EXPECT_EQ(window.StaticTextRight[DQPass21Logic::Add][0]->text(), G);

    // Passwords are masked on the screen; a new one typed over the old is stored as typed.
    for (const TxEdit *pass : window.xEditUserPass)
        EXPECT_EQ(pass->echoMode(), QLineEdit::Password);
    // The masked text differs from the real one, so saving has to use text() and not what is
    // displayed.
    EXPECT_NE(window.xEditUserPass[1]->displayText(), window.xEditUserPass[1]->text());
    // The old password is selected first so that the typed keys replace it. Without that they
    // would be mixed with "K1".
    window.xEditUserPass[1]->setFocus();
    window.xEditUserPass[1]->selectAll();
    QTest::keyClicks(window.xEditUserPass[1], "NEWPW9");
    // Row 5 has no stored record and starts as stopped. The ID is needed along with the click on
    // its enable cell below, because rowsToSave would turn U back to S for a row without one.
    window.xEditUserID[5]->SetText("NEW6");
    window.xEditUserName[5]->SetText("최신입");
    QTest::mouseClick(window.StaticTextEna[5], Qt::LeftButton);
    window.CheckBoxNoUse->setChecked(false);
    // The picture is for looking at; no check depends on it.
    window.grab().save(dqtest::buildOutputFolder() + "/uDQPass21.png");
    QTest::mouseClick(window.BitBtnOK, Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());

    // The OK button stores the check box in the INI file as well as the rows in the table.
    EXPECT_FALSE(UserTableSettings::passNoUse(tmp.path()));
    const QList<tUserRec> rows = readUserTable(tmp.path(), "90612734");
    ASSERT_EQ(rows.size(), 30);
    EXPECT_EQ(rows[0].UserName.trimmed(), DQPass21Logic::kAdminName);
    // This right was stored as R and clicked once, so G must have travelled from the cell to the
    // file.
    EXPECT_EQ(rows[1].UserRep.trimmed(), G);
    EXPECT_EQ(rows[1].UserEna.trimmed(), S);
    EXPECT_EQ(rows[5].UserID.trimmed(), "NEW6");
    EXPECT_EQ(rows[1].UserPass.trimmed(), "NEWPW9");
    EXPECT_EQ(rows[5].UserEna.trimmed(), U);
}

TEST(UserWindow, ATableThatDoesNotDecipherIsNotWrittenOver)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    // No setting is written, so the window tries the default password, which is not the one this
    // table was created with.
    writeUserTable(tmp.path(), "11112222", threeStoredUsers());
    // The bytes are taken before the window exists, so a write during opening would show up as
    // well.
    const QByteArray before = tmp.read("DQPASS21.DBF");

    TFormDQPass21 window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Exactly one message is expected, and it names the setting the user has to correct.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains("TablePass"));
    EXPECT_FALSE(window.BitBtnOK->isEnabled());
    // Save is called directly because the disabled button cannot be clicked. The method must
    // refuse by itself, so that no other route to it overwrites the table.
    EXPECT_FALSE(window.Save());
    window.reject();
    EXPECT_EQ(tmp.read("DQPASS21.DBF"), before);
}

TEST(UserWindow, SaveNeedsTheSupervisorRight)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    // The table can be read with the default password, so the disabled button below is due to the
    // missing right and not to an unreadable table.
    writeUserTable(tmp.path(), "90612734", threeStoredUsers());
    tmp.write("LOG/DQUSER.INI", "[PASS]\r\nPassNoUse=N\r\n");
    tmp.write("LOG/DQSTRING.INI", dqtest::loginRights("SUP=N\r\n"));
    TFormDQPass21 window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.BitBtnOK->isEnabled());
    EXPECT_FALSE(window.CheckBoxNoUse->isChecked());
}

// ---- the server window ------------------------------------------------------------------

TEST(ServerSettings, DefaultsOfAFreshInstallationAndARoundTrip)
{
    dqtest::TempProgramFolder tmp;
    // The argument of load is the application name to use when none is stored.
    const DQServerSettings fresh = DQServerLogic::load("개인정보");
    EXPECT_EQ(fresh.ServerName, DQServerLogic::programFolderText());
    EXPECT_TRUE(fresh.ServerName.endsWith('/'));
    EXPECT_EQ(fresh.AppName, "개인정보");
    EXPECT_FALSE(fresh.AppMode);
    EXPECT_TRUE(fresh.AutoSave);
    EXPECT_TRUE(fresh.DispFull);
    EXPECT_TRUE(fresh.DateShow);
    EXPECT_EQ(fresh.ColorMode, 1);
    EXPECT_EQ(fresh.ColorUser, 15461355u);

    // AppMode and AutoSave are the reverse of the fresh defaults, so a value that was not stored
    // would come back different and fail the comparison.
    DQServerSettings s{"/srv/dq/", "우리회사", true, false, false, true, 3, 0x00F5BE9E};
    ASSERT_TRUE(DQServerLogic::save(s));
    // The argument "x" would appear as AppName if the name had not been saved.
    EXPECT_EQ(DQServerLogic::load("x"), s);
    const dq::IniFile user(tmp.file("LOG/DQUSER.INI"));
    // The raw keys are checked besides the round trip, since a wrong key name used by both save
    // and load would go unnoticed there. Flags are stored as "1" and "0", the colour as a decimal
    // number in a file of its own.
    EXPECT_EQ(user.readString("SERVER", "AutoSaveMode", ""), "0");
    EXPECT_EQ(user.readString("SERVER", "AppMode", ""), "1");
    const dq::IniFile color(tmp.file("LOG/DQCOLOR.INI"));
    EXPECT_EQ(color.readString("COLOR", "ColorMode", ""), "3");
    EXPECT_EQ(color.readString("COLOR", "ColorUser", ""), QString::number(0x00F5BE9E));
    // Mode 3 makes the user colour the colour of the forms, and it takes effect as soon as it is
    // saved.
    EXPECT_EQ(xFormColor(), xWinColor(0x00F5BE9E));

    // Whatever is not "1" or "2" reads as mode 3. A key that is present but blank therefore gives
    // 3, while the fresh installation above gives 1.
    const struct {
        const char *stored;
        int mode;
    } modes[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"7", 3}, {"", 3}};
    for (const auto &m : modes) {
        dq::IniFile(tmp.file("LOG/DQCOLOR.INI")).writeString("COLOR", "ColorMode", m.stored);
        EXPECT_EQ(DQServerLogic::load("x").ColorMode, m.mode) << m.stored;
    }
}

TEST(ServerSettings, ABlankServerNameMakesTheProgramFolderTheDataFolder)
{
    dqtest::TempProgramFolder tmp;
    DQServerSettings s = DQServerLogic::load("x");
    s.ServerName = "/elsewhere/data";
    // save takes a folder that does not exist. Checking the folder is left to the window.
    ASSERT_TRUE(DQServerLogic::save(s));
    EXPECT_EQ(xDataFolder(), "/elsewhere/data");
    s.ServerName.clear();
    ASSERT_TRUE(DQServerLogic::save(s));
    // Both sides are compared in normalized form, so that a different spelling of the same folder
    // does not count as a difference.
    EXPECT_EQ(xDataFolder(), dq::normalizeFolder(tmp.path()));
    EXPECT_EQ(DQServerLogic::load("x").ServerName, DQServerLogic::programFolderText());
}

TEST(ServerWindow, LoadsOnTheServerPageAndSavesWhatTheButtonsSet)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    // The share holds the tables.
    const QString share = tmp.path() + "/net/server/share";
    ASSERT_TRUE(QDir().mkpath(share));
    // The window asks a question about a folder without tables. An empty file with a table's name
    // is enough to prevent that.
    tmp.write("net/server/share/DQM.DBF", "");
    TFormDQServer window;
    // Stands in for the file dialog and checks the folder it would start in. The SERVER.INI it
    // returns does not exist; the window uses just the folder part of the path.
    window.ChooseFile = [&](const QString &start) {
        EXPECT_EQ(start, DQServerLogic::programFolderText().trimmed());
        return share + "/SERVER.INI";
    };
    // Stands in for the colour dialog. A colour in the optional means that the user chose one.
    window.ChooseColor = [](const QColor &) { return std::optional<QColor>(QColor(10, 20, 30)); };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window opens on its second page, the one with the server folder; index 0 is the page of
    // basic settings.
    EXPECT_EQ(window.PageControl->currentIndex(), 1);
    EXPECT_TRUE(window.RadioButtonC1->isChecked());
    EXPECT_EQ(window.UserColor(), xWinColor(15461355));

    QTest::mouseClick(window.StaticTextC[2], Qt::LeftButton); // a swatch keeps the mode
    EXPECT_EQ(window.UserColor(), xWinColor(0x00F5BE9E));
    EXPECT_TRUE(window.RadioButtonC1->isChecked());
    window.PickColor(); // the colour dialog selects the user colour
    EXPECT_EQ(window.UserColor(), QColor(10, 20, 30));
    EXPECT_TRUE(window.RadioButtonC3->isChecked());

    QTest::mouseClick(window.BitBtnScan, Qt::LeftButton);
    EXPECT_EQ(window.xEditServerName->GetText(), share + "/");
    window.CheckBoxDispFull->setChecked(false);
    window.grab().save(dqtest::buildOutputFolder() + "/uDQServer.png");
    // F12 saves and closes the window without a click on a button.
    QTest::keyClick(&window, Qt::Key_F12);
    EXPECT_EQ(window.result(), QDialog::Accepted);

    const DQServerSettings saved = DQServerLogic::load("x");
    EXPECT_EQ(saved.ServerName, share + "/");
    EXPECT_FALSE(saved.DispFull);
    EXPECT_EQ(saved.ColorMode, 3);
    // xWinColorValue turns the chosen colour back into the number that is stored, the reverse of
    // xWinColor.
    EXPECT_EQ(saved.ColorUser, xWinColorValue(QColor(10, 20, 30)));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST(ServerWindow, CancelWritesNothingAndTheProgramFolderButtonFillsTheBox)
{
    dqtest::TempProgramFolder tmp;
    TFormDQServer window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.xEditServerName->SetText("/somewhere");
    QTest::mouseClick(window.BitBtnAuto, Qt::LeftButton);
    EXPECT_EQ(window.xEditServerName->GetText(), DQServerLogic::programFolderText());
    // The box is changed again so that there is an unsaved entry for the close button to discard.
    window.xEditServerName->SetText("/somewhere");
    QTest::mouseClick(window.BitBtnClose, Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    // Looks for the key itself, because load would fill in a default and hide whether something
    // was written.
    EXPECT_FALSE(dq::IniFile(tmp.file("LOG/DQUSER.INI")).valueExists("SERVER", "ServerName"));
}

TEST(ServerWindow, TheSupportSiteThatMessagesNameIsABoxOfItsFirstPage)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    // Without an address the check messages send the user to the support desk and to the box
    // where the address is set, never to "홈페이지()".
    EXPECT_FALSE(DQSystemLogic::checkDoneText("/data").contains(QStringLiteral("()")));
    EXPECT_TRUE(DQSystemLogic::checkDoneText("/data").contains(QStringLiteral("{ 환경정보 - 서버지정 - 1.기본설정 }")));
    EXPECT_FALSE(DQSystemLogic::checkStoppedText("/data", {"DQM.DBF"}).contains(QStringLiteral("()")));

    // The place the messages name exists: the first page and its labelled box.
    TFormDQServer window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The message text and the window are maintained separately. Checking the tab title against
    // the text catches a renamed page.
    EXPECT_TRUE(DQServerLogic::kHelpSitePlace.contains(window.PageControl->tabText(0).trimmed()));
    auto *label = window.findChild<QLabel *>("LabelHelpSite");
    ASSERT_NE(label, nullptr);
    // The label must lie directly on the first page, the one the messages send the user to.
    EXPECT_EQ(window.PageControl->widget(0), label->parentWidget());
    EXPECT_EQ(label->buddy(), window.xEditHelpSite);
    // The name of the box is the label text up to " (", so a remark in brackets after it does not
    // take part in the comparison.
    const QString boxName = label->text().section(QStringLiteral(" ("), 0, 0);
    EXPECT_TRUE(DQServerLogic::kHelpSitePlace.contains(QStringLiteral("\"") + boxName + QStringLiteral("\"")))
        << boxName.toStdString();

    tmp.write("DQM.DBF", ""); // the program folder serves as the data folder
    // The spaces around the address must be gone when it is stored.
    window.xEditHelpSite->SetText(QStringLiteral("  www.example.co.kr "));
    QTest::keyClick(&window, Qt::Key_F12);
    ASSERT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(DQServerLogic::load("x").HelpSite, QStringLiteral("www.example.co.kr"));
    EXPECT_EQ(dq::IniFile(tmp.file("LOG/DQUSER.INI")).readString("SERVER", "HelpSite", ""), "www.example.co.kr");
    // The same call that left the address out above now ends with it, so the text is built from
    // the setting at the time of the call. "/data" is merely inserted into the text.
    EXPECT_TRUE(DQSystemLogic::checkDoneText("/data").endsWith(QStringLiteral("홈페이지(www.example.co.kr) 수리센터에 올려주세요")));
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The system check's closing messages send the user to pack the data folder they name, and
// call it what it is: the folder the data are in, not the one the program is installed in.
TEST(ServerWindow, TheCheckMessagesCallTheDataFolderWhatItIs)
{
    dqtest::TempProgramFolder tmp;
    const QString data = QStringLiteral("/srv/share/data");
    for (const QString &text : {DQSystemLogic::checkDoneText(data), DQSystemLogic::checkStoppedText(data, {"DQM.DBF"})}) {
        EXPECT_TRUE(text.contains(QStringLiteral("현재 자료가 들어 있는 /srv/share/data 폴더를 압축하여"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("설치된"))) << text.toStdString();
    }
}

TEST(ServerWindow, AWrongDataFolderIsToldBeforeAnythingIsStoredAndTheOldOneStays)
{
    dqtest::TempProgramFolder tmp;
    dqtest::MessageRecorder messages;
    const QString good = tmp.path() + "/data";
    ASSERT_TRUE(QDir().mkpath(good));
    // The valid folder holds one empty table file, which is enough for checkFolder to call it
    // usable.
    tmp.write("data/DQEVENT.DBF", "");
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/empty"));
    tmp.write("afile.txt", "x");
    DQServerSettings s = DQServerLogic::load("x");
    s.ServerName = good;
    ASSERT_TRUE(DQServerLogic::save(s));

    // One attempt to save a folder: what is typed below the temporary folder, what the check
    // finds, how the question is answered and whether the window may close.
    struct Case {
        const char *typed;
        DQServerLogic::FolderCheck check;
        bool answer;   // to the question of a folder without tables
        bool accepted; // the window closed with the new folder stored
    } cases[] = {
        {"/missing/folder", DQServerLogic::FolderCheck::Missing, false, false},
        {"/afile.txt", DQServerLogic::FolderCheck::NotAFolder, false, false},
        {"/empty", DQServerLogic::FolderCheck::NoTables, false, false},
        {"/empty", DQServerLogic::FolderCheck::NoTables, true, true},
    };
    // The accepted case has to stay last. It replaces the stored folder, and the cases before it
    // expect to find the good one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = tmp.path() + c.typed;
        EXPECT_EQ(DQServerLogic::checkFolder(typed), c.check);
        messages.messages.clear();
        messages.questions.clear();
        messages.answers = {c.answer};
        TFormDQServer window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.xEditServerName->setFocus();
        window.xEditServerName->SetText(typed);
        // The key goes to the edit box, as it does when a user presses F12 while typing, and must
        // still trigger the save of the window.
        QTest::keyClick(window.xEditServerName, Qt::Key_F12);
        // Messages and questions are joined, so the comparison holds for either kind and fails if
        // more than the one expected text was shown.
        const QString told = (messages.messages + messages.questions).join("|");
        EXPECT_EQ(told, DQServerLogic::folderCheckText(c.check, typed));
        EXPECT_EQ(window.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(DQServerLogic::load("x").ServerName, c.accepted ? typed : good);
        if (!c.accepted) {
            // After a refusal the user is back at the entry to correct: same page, with the cursor
            // in the box.
            EXPECT_EQ(window.PageControl->currentIndex(), 1);
            EXPECT_EQ(QApplication::focusWidget(), window.xEditServerName);
            window.close();
        }
    }
    EXPECT_EQ(DQServerLogic::checkFolder(good), DQServerLogic::FolderCheck::Usable);
}

TEST(ColorTableWindow, ShowsTheTwelvePresetsWithTheirValues)
{
    TFormColorTable window;
    ASSERT_EQ(window.Swatches.size(), 12);
    // First and last captions are written out here because the loop below compares with
    // xColorPresets itself and would not notice a change to the presets.
    EXPECT_EQ(window.Swatches.first()->text(), "00B8EBCA");
    EXPECT_EQ(window.Swatches.last()->text(), "00CFD3BE");
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(window.Swatches[i]->text(), TFormColorTable::ColorCaption(xColorPresets()[i]));
        EXPECT_EQ(window.Swatches[i]->palette().color(QPalette::Window), xWinColor(xColorPresets()[i]));
    }
    EXPECT_EQ(window.windowTitle(), " 자동색상표 보기");
    window.grab().save(dqtest::buildOutputFolder() + "/xColorTable.png");
}

TEST(AdminWindows, RegistersTheAdministratorWindows)
{
    QStringList names;
    // The callback collects the names in the order of registration, and the comparison below
    // depends on that order. The factories are tested for being set but are not called, so no
    // window is created.
    registerAdminWindows([&](const QString &name, AdminWindowFactory factory) {
        EXPECT_TRUE(bool(factory));
        names << name;
    });
    EXPECT_EQ(names, (QStringList{"TFormDQPass21", "TFormDQServer", "TFormDQSystem", "TFormDQBackDisk", "TFormDQBackHard"}));
    // The backup log factory is held outside this test. It is cleared so that it does not carry
    // over into tests that run later.
    setBackupLogFactory(nullptr);
}
