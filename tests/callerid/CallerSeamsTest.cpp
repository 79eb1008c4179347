// Where the caller-ID program meets the rest: a data folder whose locks stay on this PC is
// warned about at start; without a tray the program can still be ended; and a person
// registered from a call (F2) takes the name typed at once, refuses a nameless save, and its
// call row follows the name as saved, also when it is corrected later.
#include "../customers/CustomerTables.h"
#include "CallLog.h"
#include "MessageRecorder.h"
#include "customers/persons/PersonSave.h"
#include "ShareMount.h"
#include "TestSupport.h"
#include "uDQCallerMain.h"
#include "uMainDQCaller.h"
#include "customers/persons/uPriMain.h"
#include "xEdit.h"

#include "uLibDQ.h"
#include "xModule.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

class CallerSeamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQC.DBF", "DQCIDT.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF"});
        QDir(folder.path()).mkpath("LOG");
        folder.write("LOG/DQCALLER.INI", "[SET]\r\nCIDIS=3\r\nCIDP1=N\r\nSCRON=N\r\n");
        Dataset log;
        ASSERT_TRUE(OpenTableDQCIDT(folder.path(), log, false, false));
        // A call from a number nobody has, and an older call from the same number.
        call(log, "2026.03.14", "08:00", "c0");
        call(log, "2026.03.15", "09:40", "c1");
        previousLinker = PersonSave::setCallLogLinker({});
        CallLog::installPersonLink();
    }
    void TearDown() override { PersonSave::setCallLogLinker(previousLinker); }

    static void call(Dataset &log, const char *date, const char *time, const char *serial)
    {
        dqtest::appendRow(log, {{"CIDDATE", date}, {"CIDTIME", time}, {"CIDTELE", "010-2222-3333"},
                                {"CIDDATA", "01022223333"}, {"CIDMODE", "P"}, {"CIDLINE", "회선1x1"},
                                {"CIDSTAT", "T"}, {"CIDSNUM", serial}});
    }
    // CIDSERI and CIDNAME of the call with this serial, as stored.
    QPair<QString, QString> callRow(const QString &serial)
    {
        Dataset log;
        EXPECT_TRUE(OpenTableDQCIDT(folder.path(), log, false, false));
        EXPECT_TRUE(log.setOrder("CIDSNUM"));
        if (!log.seekExact(serial))
            return {};
        return {log.field("CIDSERI").trimmed(), log.field("CIDNAME").trimmed()};
    }
    int personCount()
    {
        Dataset dqm;
        EXPECT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        int n = 0;
        for (bool more = dqm.first(); more && !dqm.eof(); more = dqm.next())
            ++n;
        return n;
    }
    // Types into whatever has the focus, as the user's keyboard does.
    // (Korean letters arrive as text with no key of their own, as from the input method.)
    static void type(const QString &text)
    {
        for (const QChar ch : text) {
            QWidget *w = QApplication::focusWidget();
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    CallLogLinker previousLinker;
};

TEST_F(CallerSeamsTest, AFolderWhoseLocksStayOnThisPcIsWarnedAboutAtStart)
{
    struct Case {
        const char *fsType, *options, *warned; // the option named in the warning; "" none
    };
    const Case cases[] = {
        {"cifs", "rw,vers=3.1.1,nounix,serverino", ""},
        {"cifs", "rw,vers=3.1.1,nounix,nobrl", "nobrl"},
        {"nfs4", "rw,vers=4.2,hard,local_lock=all", "local_lock=all"},
        {"nfs", "rw,vers=3,hard,local_lock=posix", "local_lock=posix"},
        {"nfs4", "rw,vers=4.2,hard,local_lock=none", ""},
    };
    const QString mountPoint = QFileInfo(folder.path()).canonicalFilePath();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        folder.write("mountinfo", "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n90 22 0:250 / "
                                      + mountPoint.toUtf8() + " rw,relatime - " + c.fsType + " //srv/dq "
                                      + c.options + "\n");
        const QString previous = dq::setMountInfoPath(folder.file("mountinfo"));
        messages.messages.clear();
        {
            TFormMainDQCaller bar(folder.path(), folder.path());
            EXPECT_TRUE(bar.StartCallerId());
            bar.engine()->hide();
        }
        dq::setMountInfoPath(previous);
        QStringList warnings;
        for (const QString &m : std::as_const(messages.messages))
            if (m.contains(QStringLiteral("파일 잠금이 서버로 전달되지 않아")))
                warnings << m;
        if (*c.warned) {
            ASSERT_EQ(warnings.size(), 1) << messages.messages.join("|").toStdString();
            EXPECT_TRUE(warnings[0].contains(QString::fromLatin1(c.warned)));
            EXPECT_TRUE(warnings[0].contains(folder.path()));
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join("|").toStdString();
        }
    }
}

TEST_F(CallerSeamsTest, WithoutATrayTheBarsMenuEndsTheProgramAndTheLastWindowAsks)
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this desktop has a tray";
    TFormMainDQCaller bar(folder.path(), folder.path());
    int quits = 0;
    bar.QuitProgram = [&] { ++quits; };
    EXPECT_EQ(bar.trayIcon(), nullptr);
    bar.show();
    ASSERT_TRUE(bar.StartCallerId());
    TFormDQCallerMain *engine = bar.engine();
    ASSERT_TRUE(engine->isVisible());

    // The bar's own menu holds "종료".
    QAction *exitItem = nullptr;
    for (QAction *a : bar.actions())
        if (a->text() == QStringLiteral("종료"))
            exitItem = a;
    ASSERT_NE(exitItem, nullptr);
    EXPECT_EQ(bar.contextMenuPolicy(), Qt::ActionsContextMenu);

    // The bar closed while the engine window shows: it goes, nothing is asked.
    bar.close();
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(messages.questions.isEmpty());
    // The engine window is now the last: closing it asks; "no" keeps it.
    messages.answers.push_back(false);
    engine->close();
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(messages.questions[0], TFormMainDQCaller::kEndQuestion);
    EXPECT_TRUE(engine->isVisible());
    EXPECT_EQ(quits, 0);
    // "yes" ends the program.
    messages.answers.push_back(true);
    engine->close();
    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_EQ(quits, 1);

    // The bar as the last window asks as well; its menu item ends at once.
    TFormMainDQCaller again(folder.path(), folder.path());
    int quitsAgain = 0;
    again.QuitProgram = [&] { ++quitsAgain; };
    again.show();
    messages.answers.push_back(false);
    again.close();
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(messages.questions.size(), 3);
    for (QAction *a : again.actions())
        if (a->text() == QStringLiteral("종료"))
            a->trigger();
    EXPECT_EQ(quitsAgain, 1);
    EXPECT_FALSE(again.isVisible());
}

TEST_F(CallerSeamsTest, F2OnACallStartsInTheNameAndTheCallFollowsTheNameAsSaved)
{
    TFormMainDQCaller bar(folder.path(), folder.path());
    bar.show();
    ASSERT_TRUE(bar.StartCallerId());
    TFormDQCallerMain *engine = bar.engine();
    ASSERT_EQ(engine->grid()->rowCount(), 2);
    engine->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(engine));
    engine->grid()->setFocus();
    engine->grid()->selectRow(1);
    press(Qt::Key_F2);

    TFormPriMain *person = bar.personWindow();
    ASSERT_TRUE(person->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(person));
    EXPECT_EQ(QApplication::focusWidget(), person->edit("DQM01")) << "the caret starts in 고객성명";
    EXPECT_EQ(person->edit("DQM12")->GetText().trimmed(), "010-2222-3333");

    // F12 before a name is typed: told, nothing stored, the caret back in the name.
    press(Qt::Key_F12);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], PersonSave::kBlankNameText);
    EXPECT_EQ(personCount(), 0);
    EXPECT_EQ(person->mode(), PersonMode::Insert);
    EXPECT_EQ(QApplication::focusWidget(), person->edit("DQM01"));

    // The name typed at once goes into 고객성명; F12 with the caret still there stores it and
    // links this call (not the older one from the same number).
    type(QStringLiteral("김철수"));
    press(Qt::Key_F12);
    EXPECT_EQ(messages.messages.size(), 1) << messages.messages.join("|").toStdString();
    ASSERT_EQ(personCount(), 1);
    const QString code = person->edit("DQM05")->GetText();
    EXPECT_EQ(callRow("c1"), qMakePair(code.trimmed(), QStringLiteral("김철수")));
    EXPECT_EQ(callRow("c0"), qMakePair(QString(), QString()));

    // The name corrected later (F3, F12): the call shows the corrected name.
    person->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(person));
    QTest::keyClick(person, Qt::Key_F3);
    ASSERT_EQ(QApplication::focusWidget(), person->edit("DQM01"));
    person->edit("DQM01")->selectAll();
    press(Qt::Key_Delete);
    type(QStringLiteral("김철호"));
    press(Qt::Key_F12);
    EXPECT_EQ(callRow("c1"), qMakePair(code.trimmed(), QStringLiteral("김철호")));
    EXPECT_EQ(callRow("c0"), qMakePair(QString(), QString())) << "an unlinked call keeps no name";
    engine->PollSharedLog();
    EXPECT_EQ(engine->grid()->item(1, 4)->text(), QStringLiteral("김철호"));
    person->close();
}

} // namespace
