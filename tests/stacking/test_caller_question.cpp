// " 자동닫기-확인" under a window manager: a registered customer calls while the user works in
// a window of DQCaller made for one use (the call statistics, a cash-receipt entry, the
// question box of 자료삭제). The question offers to close those very windows, so it comes up
// on top of them with the keyboard, and Y and N go to it: N closes it alone and gives the
// keyboard back to the window the user was in; Y closes the windows and opens the caller's
// record, which has the keyboard. The keys go through the X server.
#include "CallerOnX.h"

#include "CallerPopupWindows.h"
#include "customers/persons/uPriMain.h"
#include "uDQCallerYN.h"

#include <QApplication>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using xdesk::waitUntil;

namespace {

// A registered caller's call asks whether to close the work windows (AUTGO).
class AutoCloseOnX : public CallerOnX {
protected:
    QList<std::pair<const char *, const char *>> options() const override
    {
        return {{"CIDIS", "7"}, {"CIDP1", "Y"}, {"SCRON", "N"}, {"AUTGO", "Y"}};
    }
    TFormDQCallerYN *question() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *yn = qobject_cast<TFormDQCallerYN *>(w))
                return yn;
        return nullptr;
    }
};

TEST_F(AutoCloseOnX, TheQuestionComesUpOverTheWorkWindowWithTheKeyboard)
{
    messagesExpected_ = true;
    TFormDQCallerMain *engine = bar_->engine();
    const QString known = knownNumber();
    ASSERT_FALSE(known.isEmpty());
    auto clickRow = [engine] {
        QTableWidget *grid = engine->grid();
        xdesk::click(grid->viewport(), grid->visualItemRect(grid->item(grid->rowCount() - 1, 1)).center());
    };
    // The cash-receipt register from the bar's own menu.
    auto openRegister = [this] {
        for (QAction *a : bar_->actions())
            if (a->text() == QStringLiteral("현금영수증 관리"))
                a->trigger();
    };
    struct Situation {
        const char *what;
        std::function<void()> open; // the user's keys that open the work window
        const char *window;         // its class
        const char *answer;         // the key pressed in the question
    };
    const Situation situations[] = {
        {"the call statistics (통화량 집계)",
         [&] {
             clickRow();
             QTest::qWait(300);
             QTableWidget *grid = engine->grid();
             xdesk::click(grid->viewport(), grid->visualItemRect(grid->item(0, 1)).center(), 3);
             waitUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; });
             xdesk::keys({"5"});
         },
         "TFormDQCallerSum", "n"},
        {"a cash-receipt entry",
         [&] {
             openRegister();
             waitUntil([] { return keyboardIn(xdesk::shown("TFormDQECash")); });
             xdesk::keys({"F2"});
         },
         "TFormDQECashData", "n"},
        {"the question box of 자료삭제",
         [&] {
             if (QWidget *r = xdesk::shown("TFormDQECash"))
                 r->close();
             clickRow();
             waitUntil([&] { return keyboardIn(engine); });
             xdesk::keys({"ctrl+F4"});
         },
         "TFormDQMessageYN", "y"},
    };
    for (const Situation &s : situations) {
        SCOPED_TRACE(s.what);
        QWidget *work = nullptr;
        TFormDQCallerYN *yn = nullptr;
        xdesk::Steps steps;
        steps.then("the work window opened by the user's keys", [] { return true; }, s.open)
            .then("the work window has the keyboard", [&] { return keyboardIn(work = xdesk::shown(s.window)); },
                  [&] { call(known); })
            .then("the question on top of it with the keyboard", [&] {
                yn = question();
                return yn && keyboardIn(yn) && xdesk::above(yn, work);
            },
                  [&] {
                      xdesk::screenshot(QStringLiteral("caller-question-over-") + QString::fromLatin1(s.window));
                      xdesk::keys({QString::fromLatin1(s.answer)});
                  });
        if (QByteArray(s.answer) == "n")
            steps.then("N: the question closed, the work window has the keyboard again",
                       [&] { return !yn->isVisible() && keyboardIn(work); }, [] { xdesk::keys({"Escape"}); })
                .then("its Esc closes it", [&] { return !xdesk::shown(s.window); });
        else
            steps.then("Y: the work window closed, the caller's record has the keyboard", [&] {
                return !yn->isVisible() && !xdesk::shown(s.window) && keyboardIn(bar_->personWindow());
            });
        const bool ok = steps.run();
        EXPECT_TRUE(ok);
        if (!ok) {
            xdesk::screenshot(QStringLiteral("caller-question-failed-") + QString::fromLatin1(s.window));
            if (QWidget *left = xdesk::shown(s.window))
                left->close();
        }
    }
}

} // namespace
