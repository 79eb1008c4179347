// The SMS windows offscreen, the kept message, the account settings, Excel recipients and
// the public-IP notifier.
#include "Cp949.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "MyIpNotifier.h"
#include "SmsAccountSettings.h"
#include "SmsExcelRecipients.h"
#include "SmsFixture.h"
#include "SmsGateways.h"
#include "SmsKeptMessage.h"
#include "SmsSettings.h"
#include "TestSupport.h"
#include "XlsxWorkbookWriter.h"
#include "uDQMyIP.h"
#include "uDQSmsHelp.h"
#include "uDQSmsWindow.h"
#include "xModule.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

TEST(SmsKept, LinesComeBackWholeWithEndMarkers)
{
    dqtest::TempProgramFolder folder;
    // Thirty syllables, 60 bytes in CP949, put between two short lines. A long line must come back
    // as one line, just as the short ones do.
    const QString thirty = QStringLiteral("가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나");
    const QString memo = QStringLiteral("첫 줄\r\n") + thirty + QStringLiteral("\r\n셋째");
    // The same text goes through each of the three ways of keeping it, and the comparison includes
    // the line breaks.
    for (const char *v : {"M", "S", "J"}) {
        SmsKeptMessage::writeMessage(v, memo, QStringLiteral("제목"));
        EXPECT_EQ(SmsKeptMessage::readMessage(v), memo) << v;
        // Emptying the message has to remove the longer text written just before; lines left over
        // from it would show up in the empty reads below.
        SmsKeptMessage::writeMessage(v, QString(), QString());
    }
    EXPECT_EQ(SmsKeptMessage::readMessage("M"), QString());
    EXPECT_EQ(SmsKeptMessage::readMessage("S"), QString());
    const dq::IniFile ini(folder.file("LOG/DQSMSMSG.INI"));
    // An empty message is not stored as nothing: its first slot holds the end marker, which tells
    // the reader to stop before any text.
    EXPECT_EQ(ini.readString("SMS", "SENDMESS000", ""), SmsKeptMessage::kSuremEnd);
}

TEST(SmsAccount, DefaultsSaveAndUsageReport)
{
    dqtest::TempProgramFolder folder;
    // Saving the account window also posts a usage report; this peer receives it so that its body
    // can be checked.
    smstest::WebPeer peer({{"/call/csprogram/csMemCall.asp", {"ok"}}});
    ASSERT_TRUE(peer.ok());
    folder.write("LOG/DQUSER.INI", "[SMS]\r\nUserCash=Y\r\n");
    SmsSettings::setHost("Usage", peer.base());
    TFormDQSmsHelp form;
    form.show();
    EXPECT_TRUE(form.Rows[4]->isChecked()) << "no vendor set: the one the dispatcher uses";
    // An ID that has not been set appears as "_" in its box rather than as an empty box.
    EXPECT_EQ(form.Ids[1]->text(), QString("_"));
    EXPECT_EQ(form.Passwords[1]->echoMode(), QLineEdit::Password);
    // Positions in the window are not vendor numbers: the row at index 1 is stored as SMS=4 with
    // its password under User4PASS, while the row at index 4 is vendor 5.
    form.Rows[1]->setChecked(true);
    form.Ids[1]->setText(QStringLiteral("홍 길동"));
    form.Passwords[1]->setText("Secret");
    form.saveAndClose();
    const dq::IniFile ini(folder.file("LOG/DQUSER.INI"));
    EXPECT_EQ(ini.readString("SMS", "SMS", ""), QString("4"));
    EXPECT_EQ(ini.readString("SMS", "User4PASS", ""), QString("Secret"));
    EXPECT_EQ(ini.readString("SMS", "UserCash", ""), QString("Y"));
    // The file written at the start had no such key and the fallback here is empty, so the "Y" can
    // only come from the save.
    EXPECT_EQ(ini.readString("SMS", "Dupe", ""), QString("Y"));
    const auto posts = peer.requests("/call/csprogram/csMemCall.asp");
    ASSERT_EQ(posts.size(), 1);
    // The report carries the vendor number and the ID, escaped from CP949, but not the password.
    EXPECT_EQ(posts[0].body, "MODE=GUEST&MSMSIS=4&MSMSID=%C8%AB+%B1%E6%B5%BF");
    // A blank ID posts nothing.
    SmsAccountValues v = SmsAccountSettings::load();
    // Spaces alone count as blank. The save then returns false, and the peer still holds only the
    // one report from before.
    v.ids[v.row] = "  ";
    EXPECT_FALSE(SmsAccountSettings::save(v));
    EXPECT_EQ(peer.requests().size(), 1);
}

// The sign-up buttons open the vendor's page on its site; the third opens only after F3, the
// last two never; an unset site names the setting; the help button opens the manual.
TEST(SmsAccount, SignUpPagesF3AndHelp)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    QList<QUrl> opened;
    // Collects the addresses instead of opening a browser. Returning true tells the caller that
    // the page was opened, so no failure has to be handled.
    const UrlOpener previous = xSetUrlOpener([&](const QUrl &u) {
        opened << u;
        return true;
    });
    // This address ends in a slash and the help site below does not; the expected pages have a
    // single slash after the port in both cases.
    SmsSettings::setHost("Surem", "http://127.0.0.1:1/");
    ASSERT_TRUE(dq::IniFile(folder.file("LOG/DQUSER.INI")).writeString("SERVER", "HelpSite", "http://127.0.0.1:2"));
    TFormDQSmsHelp form;
    form.show();
    // The state before F3: only the first two buttons can be clicked. The F3 key below adds the
    // third.
    const bool enabled[5] = {true, true, false, false, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(form.Joins[i]->isEnabled(), enabled[i]) << i;
    QTest::mouseClick(form.Joins[0], Qt::LeftButton);
    QTest::keyClick(&form, Qt::Key_F3);
    ASSERT_TRUE(form.Joins[2]->isEnabled());
    QTest::mouseClick(form.Joins[2], Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toString(), "http://127.0.0.1:1/client/quendrax/regist.asp");
    EXPECT_EQ(opened[1].toString(), "http://127.0.0.1:1/client/quendrax1/regist.asp");

    // MSoft's site is not set: nothing opens, the message says where to type it.
    QTest::mouseClick(form.Joins[1], Qt::LeftButton);
    // Still the two pages opened from the first vendor's site, so the click led to a message and
    // not to a half-built address.
    EXPECT_EQ(opened.size(), 2);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("엠소프트 접속주소"))) << messages.messages[0].toStdString();
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("3. 접속주소")));

    QTest::mouseClick(form.SpeedButtonHelp, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[2].toString(), "http://127.0.0.1:2/dataRoom/upgrade/co/u_cow194.htm");
    form.reject();
    // The opener set above refers to locals of this test, so the previous one has to be back
    // before they go out of scope.
    xSetUrlOpener(previous);
}

TEST(SmsExcel, MobileNumbersOnlyLastOccurrenceKept)
{
    dqtest::TempProgramFolder folder;
    const QString path = folder.file("list.xlsx");
    dq::ExcelGrid grid;
    grid.titles = {QStringLiteral("휴대폰"), QStringLiteral("이름")};
    // One row for each case: a number that comes twice under different names, a number without a
    // name, and a text that is no number.
    const QList<QStringList> rows = {{"010-1111-2222", QStringLiteral("갑")}, {"010-3333-4444", ""}, {"abc", "x"},
                                     {"010-1111-2222", QStringLiteral("을")}};
    for (const QStringList &r : rows)
        grid.rows.append({dq::ExcelValue::fromText(r[0]), dq::ExcelValue::fromText(r[1])});
    QString error;
    ASSERT_TRUE(dq::XlsxWorkbookWriter::write(path, grid, &error)) << error.toStdString();
    const SmsExcelRead read = smsReadExcelRecipients(path);
    ASSERT_TRUE(read.loaded) << read.error.toStdString();
    // Four data rows plus the title row: reading the file does not treat the titles apart. They
    // are dropped in the next step, as they hold no mobile number.
    ASSERT_EQ(read.entries.size(), 5);
    const SmsExcelList list = smsListFromExcel(read.entries);
    // The title row and "abc" are skipped. The row without a name stays, since only the number
    // decides.
    EXPECT_EQ(list.skipped, 2);
    // The repeated number keeps both of its entries, so three remain. The earlier one is marked
    // "*" and counted in RepeatCount, while the last one has the blank mark of a normal recipient.
    ASSERT_EQ(list.block.RecipientCount, 3);
    EXPECT_EQ(list.block.Recipients[0].Mark, QString("*"));
    EXPECT_EQ(list.block.Recipients[2].Mark, QString(" "));
    EXPECT_EQ(list.block.RepeatCount, 1);
}

TEST(SmsWindow, GroupListExclusionAndScreenshot)
{
    dqtest::TempProgramFolder folder;
    folder.write("LOG/DQUSER.INI", "[SMS]\r\nUser5ID=\r\n");
    dqtest::MessageRecorder rec;
    TFormDQSmsMunjane w;
    TSmsBlock b;
    QStringList lines;
    // The marks and the repeat count are set by hand, because the window takes the block as it is
    // given. The list lines are built from the same marks so that both agree.
    const char *marks[] = {" ", "*", " "};
    for (int i = 0; i < 3; ++i) {
        b.Recipients.append({"", QStringLiteral("010-2000-000%1").arg(i % 2), QStringLiteral("고객%1").arg(i), "", marks[i]});
        lines << xSmsListLine(marks[i], i + 1, b.Recipients[i].Phone, b.Recipients[i].Name);
    }
    b.RecipientCount = 3;
    b.RepeatCount = 1;
    w.setBlock(b);
    w.setListLines(lines);
    w.setReceiver(QStringLiteral("단체발송(3)"));
    // 46 syllables of two bytes each make 92, just past the 90 bytes of an SMS, so the window has
    // to switch the kind by itself. The two bytes of "hi" then switch it back.
    w.setMessage(QString(46, QChar(0xAC00)));
    w.showTarget();
    EXPECT_EQ(w.LabelMessage->text(), QString("92"));
    EXPECT_TRUE(w.RadioButtonMMS->isChecked());
    w.setMessage("hi");
    EXPECT_TRUE(w.RadioButtonSMS->isChecked());
    // The first toggle turns the "*" into "x" and counts the exclusion. The second one gives a
    // blank and not "*" again, so a recipient once marked as a repeat becomes a normal one.
    w.toggleExclusion(1);
    EXPECT_EQ(w.block().Recipients[1].Mark, QString("x"));
    EXPECT_EQ(w.block().ExcludedCount, 1);
    EXPECT_TRUE(w.ListBoxNames->item(1)->text().startsWith("x"));
    w.toggleExclusion(1);
    EXPECT_EQ(w.block().Recipients[1].Mark, QString(" "));
    w.grab().save(dqtest::buildOutputFolder() + "/sms_window.png");
    w.close();
}

TEST(SmsWindow, QuietAutoSendShowsNothing)
{
    dqtest::TempProgramFolder folder;
    // The account is complete but its port is closed, so the send gets as far as the login and
    // fails there. In the other tests such a failure brings up a message; here it may show only in
    // the return value.
    folder.write("LOG/DQUSER.INI", QStringLiteral("[SMS]\r\nUser5ID=a\r\nUser5PASS=b\r\n[SMSHOST]\r\nMunjane=http://127.0.0.1:%1\r\n")
                                       .arg(smstest::closedPort()).toLatin1());
    dqtest::MessageRecorder rec;
    TFormDQSmsMunjane w;
    w.setReceiver("010-1234-5678");
    w.setSender("0212345678");
    w.setMessage("hi");
    EXPECT_FALSE(w.autoSend());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(rec.messages.isEmpty());
    EXPECT_TRUE(rec.questions.isEmpty());
}

TEST(MyIp, DailyChangedAndFailedReports)
{
    dqtest::TempProgramFolder folder;
    MyIpNotifier n;
    QString page = "Current IP Address: 1.2.3.4</body>";
    QDate day(2026, 12, 14);
    QStringList sent;
    bool confirm = true;
    // The page, the date and the sending are replaced by lambdas that refer to the locals above,
    // so each step changes what the notifier sees just by assigning to them.
    n.fetchPage = [&page] { return page; };
    n.today = [&day] { return day; };
    n.send = [&](TxSMS &sms) {
        // The text is recorded before the result is returned, so a send that is made to fail is
        // still counted as an attempt.
        sent << sms.Message;
        EXPECT_TRUE(sms.AutoSend);
        return confirm;
    };
    MyIpSettings s;
    s.on = true;
    s.phone = "010-1111-2222";
    MyIpNotifier::save(s);
    // The steps build on one another and must stay in order: each compares with the address and
    // day left by the ones before. sentAfter is the running total, not the count of one step; it
    // goes from 4 to 5 on the failed send and to 6 on the retry.
    const struct {
        const char *page;
        int addDays;
        bool confirm;
        int sentAfter;
        const char *storedIp;
    } steps[] = {
        {"Current IP Address: 1.2.3.4</body>", 0, true, 1, "1.2.3.4"},
        {"Current IP Address: 1.2.3.4</body>", 0, true, 1, "1.2.3.4"}, // unchanged, same day
        {"Current IP Address: 1.2.3.4</body>", 1, true, 2, "1.2.3.4"}, // next day
        {"Current IP Address: 5.6.7.8</body>", 0, true, 3, "5.6.7.8"}, // changed
        {"Current IP Address: 9.9.9.9</body>", 0, true, 4, "9.9.9.9"}, // changed again
        {"<html>no address</html>", 0, true, 4, "9.9.9.9"},          // markup: ERROR
        {"addr: 2001:db8::1<br>", 0, false, 5, "9.9.9.9"},           // failed send stores nothing
        {"addr: 2001:db8::1<br>", 0, true, 6, "2001:db8::1"},        // and is tried again
    };
    for (const auto &st : steps) {
        page = QString::fromLatin1(st.page);
        // The date moves on from the previous step, so an addDays of 0 means the same day as
        // before, not the first day.
        day = day.addDays(st.addDays);
        confirm = st.confirm;
        n.check();
        EXPECT_EQ(sent.size(), st.sentAfter) << st.page;
        // Read back from the settings, since that is where the next check finds the address it
        // compares with.
        EXPECT_EQ(MyIpNotifier::load().ip, QString::fromLatin1(st.storedIp)) << st.page;
    }
    EXPECT_EQ(sent.first(), QStringLiteral("1.2.3.4\r\n좋은 하루되세요"));
    EXPECT_EQ(MyIpNotifier::parseReply("<html>no address</html>"), QString("ERROR"));
    // Four numbers with dots are not enough: 300 is above the 255 that one part of an IPv4 address
    // can hold.
    EXPECT_EQ(MyIpNotifier::parseReply("IP: 300.1.1.1"), QString("ERROR"));

    // Against a local page.
    smstest::WebPeer peer({{"/", {"Your IP: 10.0.0.7<br>"}}});
    ASSERT_TRUE(peer.ok());
    SmsSettings::setHost("MyIP", peer.base());
    // A new notifier without the replaced functions, so this goes through the real request to the
    // page named in the settings.
    EXPECT_EQ(MyIpNotifier().fetchPublicIP(), QString("10.0.0.7"));
    SmsSettings::setHost("MyIP", "");
    // Without a page to ask, the result is the same "ERROR" as for a page that holds no address.
    EXPECT_EQ(MyIpNotifier().fetchPublicIP(), QString("ERROR"));
}

#include "Dataset.h"
#include "SmsSavedTexts.h"
#include "uDQMailMessage.h"
#include "uLibDQ.h"
#include "uTableSchema.h"
#include "xSystemDQ.h"

TEST(SavedTexts, SmsAndMailRowsAndPreviews)
{
    dqtest::TempProgramFolder folder;
    for (const char *name : {"DQSMS.DBF", "DQMAIL.DBF"})
        ASSERT_TRUE(dq::createTableFromSchema(*dq::findTableSchema(QString::fromLatin1(name)), folder.path(), name).ok());
    dq::xbase::Dataset t;
    ASSERT_TRUE(OpenTableDQSMS(folder.path(), t, true, false));
    ASSERT_TRUE(SmsSavedTexts::save(t, true, QStringLiteral("인사"), QStringLiteral("안녕\r\n\r\n하세요")));
    // The list column gets a one-line form in which a run of line breaks becomes one comma, while
    // the memo field keeps the text unchanged.
    EXPECT_EQ(t.field("SMSMSG").trimmed(), QStringLiteral("안녕,하세요"));
    EXPECT_EQ(t.field("SMSMEM"), QStringLiteral("안녕\r\n\r\n하세요"));
    // An empty title and text are accepted and make a row of their own, which is why two previews
    // are expected below.
    ASSERT_TRUE(SmsSavedTexts::save(t, true, QString(), QString()));
    t.first();
    EXPECT_EQ(SmsSavedTexts::previews(t, t.recNo()).size(), 2);
    t.close();

    dq::xbase::Dataset m;
    ASSERT_TRUE(OpenTableDQMAIL(folder.path(), m, true, false));
    // The row is saved and the table closed before the window is created, so the window finds it
    // when it opens the table itself.
    ASSERT_TRUE(MailTexts::save(m, true, "G", QStringLiteral("제목"), "<b>x</b>"));
    m.close();
    TFormDQMailMessage list;
    list.show();
    // The list's pop-up menu has the font and the column-order reset.
    QStringList items;
    // Queued before the click is sent: a menu that runs its own event loop keeps sendEvent from
    // returning until it is closed, so the timer has to read the entries and close it from inside
    // that loop.
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    items << a->text();
            menu->close();
        }
    });
    // The click is aimed at the middle of the first cell. The event needs the point both within
    // the viewport and on the screen, and goes to the viewport because that is the widget the
    // cells are drawn on.
    const QPoint at = list.Grid->visualRect(list.Grid->model()->index(0, 0)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, list.Grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.Grid->viewport(), &click);
    // Gives the timer time to run if the menu did not hold up the call above.
    QTest::qWait(50);
    EXPECT_EQ(items, (QStringList{QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"),
                                  QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다")}));
    // Accepting without moving takes the current row, here the only one, and hands over its title
    // and its text with the markup intact.
    list.accept();
    EXPECT_EQ(list.ChosenTitle, QStringLiteral("제목"));
    EXPECT_EQ(list.ChosenText, QString("<b>x</b>"));
}

#include "uDQSMSMessage.h"

TEST(SavedTexts, SmsListPreviewsTheRowsFromTheCurrentOneAndF12ChoosesIt)
{
    dqtest::TempProgramFolder folder;
    ASSERT_TRUE(dq::createTableFromSchema(*dq::findTableSchema(QStringLiteral("DQSMS.DBF")), folder.path(), "DQSMS.DBF").ok());
    dq::xbase::Dataset t;
    ASSERT_TRUE(OpenTableDQSMS(folder.path(), t, true, false));
    // The first syllables are in alphabetical order, so the rows come in the same sequence whether
    // they are listed as saved or by text.
    for (const char *text : {"가을 인사", "나들이 안내", "다음 모임"})
        ASSERT_TRUE(SmsSavedTexts::save(t, true, QStringLiteral("인사"), QString::fromUtf8(text)));
    t.close();

    TFormDQSMSMessage list;
    list.show();
    // Goes to the first row whatever row the window opened on, then one down, so that the second
    // of three is current.
    QTest::keyClick(list.Grid, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(list.Grid, Qt::Key_Down);
    EXPECT_EQ(list.LabelCount->text(), "2 / 3");
    // The previews start at the current row and not at the top of the table. From row 2 of 3 only
    // two texts are left, so the third box must be empty.
    EXPECT_EQ(list.Previews[0]->toPlainText(), QStringLiteral("나들이 안내"));
    EXPECT_EQ(list.Previews[1]->toPlainText(), QStringLiteral("다음 모임"));
    EXPECT_EQ(list.Previews[2]->toPlainText(), QString());
    QTest::keyClick(list.Grid, Qt::Key_F12);
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(list.ChosenText, QStringLiteral("나들이 안내"));
}

// A fresh PC: the Munjane window says that the vendor's address is missing (not that the
// password is wrong); the address typed into the account window's third page reaches the
// settings, and a message sent then reaches the vendor (a local stand-in). Pressing Esc in
// the account window keeps the vendor in use and never offers one this program cannot use.
TEST(SmsAccount, TheVendorsAddressTypedInTheAccountWindowIsUsed)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    smstest::WebPeer peer({{"/csmember/Login_proc.asp", {"1|C1"}},
                           {"/csmember/CashCheck_proc.asp", {"1|10000|18.5|45|110|3"}},
                           {"/csmember/SendMsg_Proc.asp", {"1|ok|0"}}});
    ASSERT_TRUE(peer.ok());
    {
        TFormDQSmsHelp form;
        form.show();
        ASSERT_TRUE(form.Rows[4]->isChecked());
        // The rows at 0, 2 and 3 carry the word for "unusable"; those at 1 and 4, the MSoft and
        // Munjane rows, must not.
        for (int i : {0, 2, 3})
            EXPECT_TRUE(form.Rows[i]->text().contains(QStringLiteral("사용불가"))) << i;
        for (int i : {1, 4})
            EXPECT_FALSE(form.Rows[i]->text().contains(QStringLiteral("사용불가"))) << i;
        form.Ids[4]->setFocus();
        // Selecting first lets the typed text replace what the box already shows, such as the "_"
        // of an ID that is not set.
        form.Ids[4]->selectAll();
        QTest::keyClicks(form.Ids[4], "shop");
        form.Passwords[4]->setFocus();
        form.Passwords[4]->selectAll();
        QTest::keyClicks(form.Passwords[4], "pw1");
        QTest::keyClick(&form, Qt::Key_Escape);
    }
    // The window was left with Esc, yet the vendor is stored: closing it this way saves, and the
    // choice is still 5.
    EXPECT_EQ(dq::IniFile(folder.file("LOG/DQUSER.INI")).readString("SMS", "SMS", ""), "5");

    TFormDQSmsMunjane window;
    window.show();
    ASSERT_FALSE(messages.messages.isEmpty());
    // The message has to speak of the address and not of the ID, and the peer must have seen no
    // request, so the reason is found before anything is sent.
    EXPECT_TRUE(messages.messages.last().contains(QStringLiteral("주소"))) << messages.messages.last().toStdString();
    EXPECT_FALSE(messages.messages.last().contains(QStringLiteral("아이디"))) << messages.messages.last().toStdString();
    EXPECT_TRUE(peer.requests().isEmpty());
    window.close();

    {
        TFormDQSmsHelp form;
        form.show();
        form.PageControl1->setCurrentIndex(2);
        // The third page has one box for each host the settings know, so a host added there needs
        // its box here as well.
        ASSERT_EQ(form.Hosts.size(), SmsSettings::hostFields().size());
        QLineEdit *munjane = form.findChild<QLineEdit *>("xEditHostMunjane");
        // The box is looked up by its object name; stopping here avoids using a null pointer if
        // that name changes.
        ASSERT_NE(munjane, nullptr);
        munjane->setFocus();
        QTest::keyClicks(munjane, peer.base());
        QTest::keyClick(munjane, Qt::Key_Escape);
    }
    EXPECT_EQ(SmsSettings::host("Munjane"), peer.base());

    messages.messages.clear();
    // The same window object as before, shown a second time: it has to pick up the address entered
    // meanwhile instead of keeping what it found at its first showing.
    window.show();
    window.xEditFrom->setText("02-111-2222");
    window.xEditTo->setText("010-1234-5678");
    window.MemoMessage->setFocus();
    QTest::keyClicks(window.MemoMessage, "hello");
    QTest::mouseClick(window.SpeedButtonSendOK, Qt::LeftButton);
    const auto sent = peer.requests("/csmember/SendMsg_Proc.asp");
    ASSERT_EQ(sent.size(), 1) << messages.messages.join(" / ").toStdString();
    // The ID and password come from the first account window, the address from the second, so the
    // entries of both must have been kept.
    EXPECT_TRUE(sent[0].body.startsWith("sid=shop&spw=pw1&")) << sent[0].body.toStdString();
    EXPECT_TRUE(sent[0].body.contains("&sRecv=010-1234-5678&sSend=02-111-2222&")) << sent[0].body.toStdString();
    EXPECT_TRUE(sent[0].body.endsWith("&sContent=hello")) << sent[0].body.toStdString();
    window.close();
}

// The account window shows the vendor in use, whatever it is, and saving untouched keeps it.
TEST(SmsAccount, OpensOnTheVendorInUse)
{
    // Includes the vendors whose rows are marked unusable: opening and saving must not move such a
    // user to another vendor. A new folder for each keeps one round's settings out of the next.
    for (const char *stored : {"1", "2", "3", "4", "5"}) {
        dqtest::TempProgramFolder folder;
        // Starting with a QByteArray makes the "+" join the texts; two plain char pointers could
        // not be added.
        folder.write("LOG/DQUSER.INI", QByteArray("[SMS]\r\nSMS=") + stored + "\r\n");
        TFormDQSmsHelp form;
        form.show();
        form.saveAndClose();
        EXPECT_EQ(dq::IniFile(folder.file("LOG/DQUSER.INI")).readString("SMS", "SMS", ""), QString(stored));
    }
}

// The Namoo window's own controls: PACK lays the memo out in 16-byte rows, "레지스터" and the
// send say that the vendor's component is missing, "고객지원" opens the vendor's page (or says
// its address is missing), the caption names that page, and the sender is kept for the next
// showing.
TEST(SmsNamoo, OwnControlsDoTheirWorkOrSayWhyNot)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    dqtest::UrlRecorder urls;
    // A reference to the recorder's list, so pages opened later in the test show up in it.
    const QList<QUrl> &opened = urls.opened;
    {
        TFormDQSmsNamooCall window;
        window.show();
        ASSERT_NE(window.SpeedButtonSystem, nullptr);
        ASSERT_NE(window.SpeedButtonHome, nullptr);
        ASSERT_NE(window.StaticTextPack, nullptr);
        EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral(" 문자메시지-나무넷 (")));
        // 26 letters give one full row of 16 and a rest of 10, so the break has to fall between
        // "p" and "q".
        window.MemoMessage->setPlainText("abcdefghijklmnopqrstuvwxyz");
        QTest::mouseClick(window.StaticTextPack, Qt::LeftButton);
        QString packed = window.MemoMessage->toPlainText();
        // Only the position of the breaks matters here, so carriage returns are taken out before
        // comparing.
        packed.remove(QLatin1Char('\r'));
        EXPECT_TRUE(packed.startsWith("abcdefghijklmnop\nqrstuvwxyz")) << packed.toStdString();

        messages.messages.clear();
        QTest::mouseClick(window.SpeedButtonSystem, Qt::LeftButton);
        ASSERT_EQ(messages.messages.size(), 1);
        // The expected text is taken from the gateway itself, with backslashes turned into slashes
        // to match the form in which the message is recorded.
        EXPECT_EQ(messages.messages[0], makeUnavailableNamooGateway()->unavailableText().replace(QLatin1Char('\\'), QLatin1Char('/')));

        messages.messages.clear();
        QTest::mouseClick(window.SpeedButtonHome, Qt::LeftButton);
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("나무넷 홈페이지")));

        // Closing the window is what stores the sender; the second window below is a new object
        // and can only know it from the settings.
        window.xEditFrom->setText("031-222-3333");
        window.close();
    }
    // Set between the two windows, so the first runs without an address and the second with one,
    // which changes both the caption and what the home button does.
    SmsSettings::setHost("Namoo", "http://127.0.0.1:9");
    {
        TFormDQSmsNamooCall window;
        window.show();
        EXPECT_EQ(window.windowTitle(), QStringLiteral(" 문자메시지-나무넷 (http://127.0.0.1:9)"));
        EXPECT_EQ(window.xEditFrom->text(), "031-222-3333") << "the kept sender";
        QTest::mouseClick(window.SpeedButtonHome, Qt::LeftButton);
        // The only page in the whole test, as the click in the first window opened none.
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].toString(), "http://127.0.0.1:9");
        window.close();
    }
}

// The IP notifier's page is typed into its window (F12 with the caret in the box) and used:
// the window asks that page for this computer's address.
TEST(MyIp, ThePageTypedIntoTheWindowIsAsked)
{
    dqtest::TempProgramFolder folder;
    // The answer is the bare address without any markup around it, which the notifier has to
    // accept as well.
    smstest::WebPeer peer({{"/", {"203.0.113.7"}}});
    ASSERT_TRUE(peer.ok());
    {
        TFormDQMyIP window(nullptr, 3600000);
        window.show();
        // Empty at first, so the address found in the second window can only be the one typed
        // here.
        EXPECT_EQ(window.xEditPage->text(), QString());
        window.xEditPage->setFocus();
        QTest::keyClicks(window.xEditPage, peer.base());
        QTest::keyClick(window.xEditPage, Qt::Key_F12);
    }
    EXPECT_EQ(SmsSettings::host("MyIP"), peer.base());
    // A second window shows that the page was stored and not just held by the first. It asks the
    // page when it is shown, so the label already has the answer without a further key.
    TFormDQMyIP again(nullptr, 3600000);
    again.show();
    EXPECT_EQ(again.xEditPage->text(), peer.base());
    EXPECT_EQ(again.LabelIP->text(), "203.0.113.7");
    again.close();
}
