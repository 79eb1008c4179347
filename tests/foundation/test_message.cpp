// The message windows: sizing without a screen, the answerer seam, and the real windows
// answering keys on the offscreen platform.
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "uDQMessage.h"
#include "uDQMessageLayout.h"
#include "uDQMessageYN.h"
#include "test_xmodule_print.h"
#include "xModule.h"
#include "TextLiterals.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
} // namespace

// The expected numbers follow three sums: height is 12 per line plus 120, the message width is 5
// per byte of the longest line plus 290, and the question width is the same plus 340. Button
// positions move by half the added width, 2.5 per byte, from 90 for OK, 32 for Yes and 160 for No.
// Twenty bytes therefore give 390 wide with OK at 140, and 440 wide with Yes at 82 and No at 210.
TEST(MessageLayout, SizesFollowTheLongestLineInCp949Bytes)
{
    const QString twenty = QStringLiteral("12345678901234567890");
    // Lines are split at \r. An empty text still counts as one line, and a trailing \r opens
    // another, so "abc\r" has two lines. Halves go to the even number: a longest line of 5 gives
    // 12.5, so OK sits at 90 + 12 = 102, where rounding up would give 103.
    struct Case {
        QString text;
        int lines, longest, height;
        int msgWidth, okLeft;
        int ynWidth, yesLeft, noLeft;
    } cases[] = {
        {QStringLiteral("A\rB\rC"), 3, 1, 156, 295, 92, 345, 34, 162},
        {twenty, 1, 20, 132, 390, 140, 440, 82, 210},
        {QString(), 1, 0, 132, 290, 90, 340, 32, 160},
        {u(u"가나다라마바사아자차"), 1, 20, 132, 390, 140, 440, 82, 210}, // Korean counts 2
        {QStringLiteral("abc\r"), 2, 3, 144, 305, 98, 355, 40, 168},     // 7.5 -> 8 (to even)
        {QStringLiteral("a\r\rabcde"), 3, 5, 156, 315, 102, 365, 44, 172},   // 12.5 -> 12 (to even)
        {u(u"갂똠\rx"), 2, 4, 144, 310, 100, 360, 42, 170},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const DQMessageLayout m = dqMessageLayout(c.text, DQMessageKind::Message);
        EXPECT_EQ(m.lineCount, c.lines);
        EXPECT_EQ(m.longestLine, c.longest);
        EXPECT_EQ(m.height, c.height);
        EXPECT_EQ(m.width, c.msgWidth);
        EXPECT_EQ(m.okLeft, c.okLeft);
        // The same text is measured again as a question: the height must agree with the message,
        // while the width and button positions have their own base values.
        const DQMessageLayout q = dqMessageLayout(c.text, DQMessageKind::Question);
        EXPECT_EQ(q.height, c.height);
        EXPECT_EQ(q.width, c.ynWidth);
        EXPECT_EQ(q.yesLeft, c.yesLeft);
        EXPECT_EQ(q.noLeft, c.noLeft);
    }
    // The label gets two line breaks in front of the text, and each \r becomes \n.
    EXPECT_EQ(dqMessageLabelText(QStringLiteral("A\rB")), QStringLiteral("\n\nA\nB"));
}

TEST(MessageSeam, AnswererSeesTheShownTextAndNoWindowOpens)
{
    dqtest::MessageRecorder rec;
    // The answers are used up in order by the questions alone. Had xMessage taken the first one,
    // the first xMessageYN below would get false and fail.
    rec.answers = {true, false};
    EXPECT_TRUE(xMessage(QStringLiteral("C:\\DATA\\DQM.DBF")));
    EXPECT_TRUE(xMessageYN(QStringLiteral("C:\\DATA 삭제?")));
    EXPECT_FALSE(xMessageYN(QStringLiteral("again")));
    // With the list used up, a question counts as answered No.
    EXPECT_FALSE(xMessageYN(QStringLiteral("no answers left")));
    // A plain message shows backslashes as slashes, so a path reaches the recorder as
    // C:/DATA/DQM.DBF.
    EXPECT_EQ(rec.messages, QStringList({QStringLiteral("C:/DATA/DQM.DBF")}));
    EXPECT_EQ(rec.questions.first(), u(u"C:\\DATA 삭제?")); // questions keep their text
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(MessageWindow, LooksAsDesignedAndEscPressesOk)
{
    TFormDQMessage w;
    w.setText(QStringLiteral("12345678901234567890\rB"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), u(u" 확인"));
    // Twenty bytes and two lines: 20 * 5 + 290 = 390 wide, 2 * 12 + 120 = 144 high.
    EXPECT_EQ(w.size(), QSize(390, 144));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(255, 255, 128));
    auto *ok = w.findChild<QPushButton *>(QStringLiteral("AdvSmoothButtonOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), u(u"     확인[Esc]"));
    // The button's top edge is worked out from the bottom of the window, so it moves down as lines
    // are added: here 144 - 42 + 10 = 112.
    EXPECT_EQ(ok->geometry(), QRect(140, 144 - 42 + 10, 139, 24));
    auto *label = w.findChild<QLabel *>(QStringLiteral("LabelMessage"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("\n\n12345678901234567890\nB"));
    EXPECT_EQ(label->x(), 45);
    EXPECT_EQ(label->font().pixelSize(), 12);
    w.grab().save(dqtest::buildOutputFolder() + QStringLiteral("/message-window.png"));

    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    // Esc has to end the dialog as accepted; QDialog's own handling of that key would reject it.
    EXPECT_EQ(w.result(), QDialog::Accepted);

    TFormDQMessageYN q;
    q.setText(u(u"선택한 고객 자료를 삭제합니다.\r\r삭제한 자료는 복구할 수 없습니다. 계속하시겠습니까 ?"));
    q.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&q));
    // The last line is the longest with 52 bytes, and the empty line between the two \r counts
    // too, giving 600 by 156.
    EXPECT_EQ(q.size(), QSize(52 * 5 + 340, 3 * 12 + 120));
    q.grab().save(dqtest::buildOutputFolder() + QStringLiteral("/question-window.png"));
}

TEST(MessageWindow, QuestionAnswersYesOnlyForYAndTheYesButton)
{
    struct Case {
        const char *how;
        // The window is passed in because a fresh one is made for every case, after this table has
        // been filled.
        std::function<void(TFormDQMessageYN &)> act;
        int result;
    } cases[] = {
        {"Y", [](TFormDQMessageYN &w) { QTest::keyClick(&w, Qt::Key_Y); }, QDialog::Accepted},
        {"N", [](TFormDQMessageYN &w) { QTest::keyClick(&w, Qt::Key_N); }, QDialog::Rejected},
        {"Esc", [](TFormDQMessageYN &w) { QTest::keyClick(&w, Qt::Key_Escape); }, QDialog::Rejected},
        {"close icon", [](TFormDQMessageYN &w) { w.close(); }, QDialog::Rejected},
        {"yes button",
         [](TFormDQMessageYN &w) { QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("AdvSmoothButtonYes")), Qt::LeftButton); },
         QDialog::Accepted},
        {"no button",
         [](TFormDQMessageYN &w) { QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("AdvSmoothButtonNo")), Qt::LeftButton); },
         QDialog::Rejected},
        {"Y on the focused button",
         [](TFormDQMessageYN &w) { QTest::keyClick(w.findChild<QPushButton *>(QStringLiteral("AdvSmoothButtonYes")), Qt::Key_Y); },
         QDialog::Accepted},
    };
    // A closed window can't be answered twice, so the loop body builds, checks and answers a new
    // one per case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        TFormDQMessageYN w;
        w.setText(QStringLiteral("12345678901234567890"));
        // A new QDialog already has the result 0, which is Rejected. Starting from -1 makes the No
        // cases prove that the window really set its result.
        w.setResult(-1);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        auto *yes = w.findChild<QPushButton *>(QStringLiteral("AdvSmoothButtonYes"));
        auto *no = w.findChild<QPushButton *>(QStringLiteral("AdvSmoothButtonNo"));
        EXPECT_EQ(yes->text(), u(u"    예 ( &Y )"));
        EXPECT_EQ(no->text(), u(u"   아니오( &N )"));
        // Both buttons start at 132 - 42 + 10 = 100 from the top. Yes ends at 82 + 120 = 202,
        // which leaves 8 pixels before No at 210.
        EXPECT_EQ(yes->geometry(), QRect(82, 132 - 42 + 10, 120, 27));
        EXPECT_EQ(no->geometry(), QRect(210, 132 - 42 + 10, 120, 27));
        EXPECT_EQ(w.size(), QSize(440, 132));
        c.act(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), c.result);
    }
}

TEST(MessageWindow, XMessageYNShowsTheRealWindowWithoutAnAnswerer)
{
    // Answer the modal window from the event loop it runs.
    auto answer = [](Qt::Key key) {
        // The timer must be started before the message call, because that call blocks until the
        // window is answered. The zero timeout fires inside the window's own event loop. The key
        // is captured by value since this lambda has returned by then.
        QTimer::singleShot(0, [key] {
            QWidget *w = QApplication::activeModalWidget();
            if (w)
                QTest::keyClick(w, key);
        });
    };
    answer(Qt::Key_Y);
    EXPECT_TRUE(xMessageYN(u(u"저장하시겠습니까?")));
    answer(Qt::Key_N);
    EXPECT_FALSE(xMessageYN(u(u"저장하시겠습니까?")));
    answer(Qt::Key_Escape);
    // Esc counts as pressing OK in a plain message, so the call returns true, while the same key
    // answers No in a question.
    EXPECT_TRUE(xMessage(QStringLiteral("C:\\DATA\\DQM.DBF")));
}

// A message about a window still coming up waits for the window to have the keyboard; a window
// closed before then takes its message with it, and one left open gets it at the latest after
// the wait.
TEST(MessageOver, AWindowClosedBeforeItHadTheKeyboardTakesItsMessageWithIt)
{
    // Both rounds run the same steps except for the hide, so the difference in recorded messages
    // comes from the window being closed.
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "left open");
        QWidget window;
        // Without this attribute the window could take the keyboard as soon as it is shown, and
        // the message would have nothing to wait for.
        window.setAttribute(Qt::WA_ShowWithoutActivating);
        window.show();
        ASSERT_TRUE(window.isVisible());
        // The skip ends the whole test, so the second round isn't run either.
        if (window.isActiveWindow())
            GTEST_SKIP() << "this platform gives a window shown without activating the keyboard";
        xMessageOver(&window, QStringLiteral("색인 파일이 손상되었습니다."));
        // Installed after the call, so the message waits as it does on a screen.
        dqtest::MessageRecorder rec;
        // Hiding comes after the call and before the event loop runs again, so the message is
        // still waiting at that moment.
        if (closed)
            window.hide();
        // The pause has to be longer than the longest time a message waits for the keyboard.
        // Otherwise the round with the window left open would count before its message arrives.
        QTest::qWait(2300);
        EXPECT_EQ(rec.messages.size(), closed ? 0 : 1);
    }
}
