// The big popup at every call, under a window manager, the caller-ID device on a pseudo
// terminal. While " CID 수신내역" has the keyboard (the user clicked into it, or it got the
// keyboard back as the settings closed) the popup comes up beside it where there is room, at
// the size it was given as far as the room allows: the caller is seen, and the keyboard stays.
// A memo the user types into the popup when another customer calls stays with the customer it
// was typed for: the keys typed on reach it, and F11 stores it in that customer's memo file.
#include "CallerOnX.h"

#include "CallerBigLogic.h"
#include "CallerCustomers.h"
#include "uDQCallerBig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>

using xdesk::waitUntil;

namespace {

std::string str(const QString &s) { return s.toStdString(); }

// The big popup on, " CID 수신내역" brought up on a call.
class BigPopupOnX : public CallerOnX {
protected:
    QList<std::pair<const char *, const char *>> options() const override
    {
        return {{"CIDIS", "7"}, {"CIDP1", "Y"}, {"SCRON", "Y"}, {"BIGON", "Y"}};
    }
    TFormDQCallerBig *popup() const { return qobject_cast<TFormDQCallerBig *>(xdesk::shown("TFormDQCallerBig")); }

    // Whether w is mapped and no other window stands over any part of it.
    static bool wholeOnTop(QWidget *w, QString *why)
    {
        const std::optional<QRect> f = xdesk::frame(w);
        if (!w || !f || !xdesk::viewable(xdesk::xid(w))) {
            *why = QStringLiteral("the popup not mapped");
            return false;
        }
        const QList<quint64> order = xdesk::stacking();
        for (qsizetype i = order.indexOf(xdesk::xid(w)) + 1; i > 0 && i < order.size(); ++i)
            if (const std::optional<QRect> over = xdesk::frame(order[i]); over && over->intersects(*f)) {
                *why = QStringLiteral("the popup at %1 under a window at %2").arg(xdesk::placeText(f), xdesk::placeText(over));
                return false;
            }
        return true;
    }

    // A person of the demo folder by its row: its number as the device sends it, code, name.
    struct Person {
        QString number, code, name;
    };
    Person person(int row) const
    {
        dq::xbase::Dataset dqm;
        if (!OpenTableDQM(data_, dqm, false, false) || !dqm.go(row))
            return {};
        return {xDigitsOnly(dqm.field("DQM12")), dqm.field("DQM05").trimmed(), dqm.field("DQM01").trimmed()};
    }
    QString memoOf(const Person &p) const { return CallerCustomers::loadMemo(CallerCustomers::memoFile(data_, p.code, "P")); }
};

TEST_F(BigPopupOnX, ThePopupIsSeenBesideTheCallListThatHasTheKeyboardAtEveryCall)
{
    messagesExpected_ = true;
    TFormDQCallerMain *engine = bar_->engine();
    QTableWidget *grid = engine->grid();
    auto clickCall = [grid] { xdesk::click(grid->viewport(), grid->visualItemRect(grid->item(0, 1)).center()); };
    const BigLayout given = CallerBigLogic::readLayout(data_);
    QPointer<QWidget> settings;
    int number = 61, calls = 0;
    QString why;
    // A call; its popup up with it.
    auto callNow = [&] {
        calls = grid->rowCount();
        call(QStringLiteral("02123400%1").arg(number++));
    };
    auto popupUp = [&] { return grid->rowCount() == calls + 1 && popup() && xdesk::frame(popup()); };
    struct Way {
        const char *what;
        // What is ready first, then the user's hand.
        QList<std::pair<std::function<bool()>, std::function<void()>>> steps;
    };
    const Way ways[] = {
        {"the settings: a call, a click into them, Esc",
         {{[] { return true; }, clickCall},
          {[&] { return keyboardIn(engine); },
           [&] {
               for (QAbstractButton *b : engine->findChildren<QAbstractButton *>())
                   if (b->text().trimmed() == QStringLiteral("설정") && b->isVisible())
                       xdesk::click(b, b->rect().center());
           }},
          {[&] {
               settings = xdesk::shown("TFormDQCallerSet");
               return keyboardIn(settings);
           },
           callNow},
          // A click where the settings show no control: on a label of theirs.
          {[&] { return popupUp() && keyboardIn(settings); },
           [&] {
               if (auto *label = settings->findChild<QLabel *>(); label && label->isVisible())
                   xdesk::click(label, QPoint(2, 2));
           }},
          {[&] { return keyboardIn(settings); }, [] { xdesk::keys({"Escape"}); }},
          {[&] { return (!settings || !settings->isVisible()) && keyboardIn(engine); }, {}}}},
        {"a click into the call list while the popup is up",
         {{[] { return true; }, callNow}, {popupUp, clickCall}, {[&] { return keyboardIn(engine); }, {}}}},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.what);
        // The popup of the call before closed.
        if (QWidget *shown = popup())
            shown->close();
        xdesk::Steps steps;
        int n = 0;
        for (const auto &[ready, act] : way.steps)
            steps.then(QStringLiteral("step %1").arg(++n), ready, act);
        ASSERT_TRUE(steps.run()) << str(xdesk::deskText());
        for (int again = 0; again < 2; ++again) {
            SCOPED_TRACE(again);
            callNow();
            ASSERT_TRUE(waitUntil(popupUp, 8000));
            EXPECT_TRUE(waitUntil([&] {
                if (!wholeOnTop(popup(), &why))
                    return false;
                why = QStringLiteral("the keyboard went away from the call list");
                return keyboardIn(engine);
            }, 8000)) << str(why) << "\n" << str(xdesk::deskText());
            // At the size it was given, as far as the room above or below the list allows (the
            // bands left and right of a 922-wide list are narrower than the popup), less a frame.
            const std::optional<QRect> list = xdesk::frame(engine), shown = xdesk::frame(popup());
            ASSERT_TRUE(list && shown);
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            const int room = std::max({list->top() - screen.top(), screen.bottom() - list->bottom()});
            EXPECT_GE(popup()->height(), std::min(given.height, room - 60)) << str(xdesk::placeText(shown));
            xdesk::screenshot(QStringLiteral("big-popup-beside-the-list-") + QString::number(&way - ways) + "-" + QString::number(again));
        }
    }
    const BigLayout kept = CallerBigLogic::readLayout(data_);
    EXPECT_EQ(QSize(kept.width, kept.height), QSize(given.width, given.height)) << "the room found is not stored as its size";
}

TEST_F(BigPopupOnX, AMemoTypedInThePopupStaysWithItsCustomerWhenAnotherCalls)
{
    const Person first = person(1), second = person(2);
    ASSERT_FALSE(first.number.isEmpty() || second.number.isEmpty() || first.code == second.code);
    const QString firstBefore = memoOf(first), secondBefore = memoOf(second);
    TFormDQCallerMain *engine = bar_->engine();
    int calls = engine->grid()->rowCount();
    call(first.number);
    ASSERT_TRUE(waitUntil([&] { return engine->grid()->rowCount() == calls + 1 && popup(); }, 8000));
    TFormDQCallerBig *big = popup();
    ASSERT_TRUE(waitUntil([&] { return xdesk::frame(big) && big->MemoCID->toPlainText().contains(first.name); }, 8000));
    // The user clicks into the memo pane and types.
    xdesk::click(big->MemoCall, big->MemoCall->rect().center());
    ASSERT_TRUE(waitUntil([&] { return keyboardIn(big) && big->MemoCall->hasFocus() && big->memoEditing(); }, 8000))
        << str(xdesk::deskText());
    xdesk::keys({"ctrl+End"});
    xdesk::type("abc");
    ASSERT_TRUE(waitUntil([&] { return big->MemoCall->toPlainText().endsWith("abc"); }));
    // Another customer calls while the user types on.
    calls = engine->grid()->rowCount();
    call(second.number);
    ASSERT_TRUE(waitUntil([&] { return engine->grid()->rowCount() == calls + 1 && big->MemoCID->toPlainText().contains(second.name); }, 8000));
    xdesk::type("def");
    EXPECT_TRUE(waitUntil([&] { return big->MemoCall->toPlainText().endsWith("abcdef") && keyboardIn(big); }))
        << str(big->MemoCall->toPlainText());
    EXPECT_TRUE(big->LabelMemoOwner->isVisible());
    EXPECT_EQ(big->LabelMemoOwner->text(), first.name + CallerCustomers::kPendingNote);
    xdesk::screenshot(QStringLiteral("big-popup-memo-kept"));
    xdesk::keys({"F11"});
    ASSERT_TRUE(waitUntil([&] { return !big->memoEditing(); })) << "F11 did not save";
    const QString stored = memoOf(first);
    EXPECT_TRUE(stored.endsWith("abcdef") && stored.startsWith(firstBefore)) << str(stored);
    EXPECT_EQ(memoOf(second), secondBefore);
    // The pane shows the caller now shown, and what is typed next is that caller's.
    EXPECT_EQ(big->MemoCall->toPlainText(), secondBefore);
    EXPECT_FALSE(big->LabelMemoOwner->isVisible());
    xdesk::type("g");
    ASSERT_TRUE(waitUntil([&] { return big->memoEditing(); }));
    xdesk::keys({"F11"});
    ASSERT_TRUE(waitUntil([&] { return !big->memoEditing(); }));
    EXPECT_TRUE(memoOf(second).contains('g')) << str(memoOf(second));
    EXPECT_EQ(memoOf(first), stored);
    big->close();
}

} // namespace
