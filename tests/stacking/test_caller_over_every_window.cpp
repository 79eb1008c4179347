// A call while the user works in any window of DQCaller, under a window manager: the windows a
// person's or company's record window opens itself (its Esc question, its quick search, its
// ledger, a picker), the call statistics, a cash-receipt entry and the settings. The big popup and " CID 수신내역"
// come up mapped on top of every window, where they hide least of the window that has the
// keyboard; that window keeps it, and the keys typed during the call land in it. Once the user
// closes that window, the call's windows are still seen: no window of the program covers them.
// The user closes the popup (a click into it, Esc); the room it was shrunk to beside a window
// is not stored as its size. The keys and clicks go through the X server, as a user's do.
#include "CallerOnX.h"

#include "customers/companies/uCorpMain.h"
#include "customers/persons/uPriMain.h"
#include "CallerBigLogic.h"
#include "uMainDQCaller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>

using xdesk::waitUntil;

namespace {

std::string str(const QString &s) { return s.toStdString(); }

using xdesk::deskText;
using xdesk::placeText;

// The big popup on, " CID 수신내역" brought up on a call, no question about the work windows.
class CallOverEveryWindowOnX : public CallerOnX {
protected:
    QList<std::pair<const char *, const char *>> options() const override
    {
        return {{"CIDIS", "7"}, {"CIDP1", "Y"}, {"SCRON", "Y"}, {"BIGON", "Y"}};
    }
    QWidget *popup() const { return xdesk::shown("TFormDQCallerBig"); }
    QList<QWidget *> callWindows() const { return {popup(), bar_->engine()}; }

    // Whether a call's window is seen: mapped, and no window but the call's own stands over it
    // (nor its own dialog, which a window manager keeps over it).
    bool seen(QWidget *w, QString *why, const QWidget *ownDialog = nullptr) const
    {
        const std::optional<QRect> f = xdesk::frame(w);
        if (!w || !f || !xdesk::viewable(xdesk::xid(w))) {
            *why = QStringLiteral("%1 not mapped").arg(w ? w->windowTitle() : QStringLiteral("the popup"));
            return false;
        }
        QList<quint64> own{xdesk::xid(ownDialog)};
        for (QWidget *c : callWindows())
            own << xdesk::xid(c);
        const QList<quint64> order = xdesk::stacking();
        for (qsizetype i = order.indexOf(xdesk::xid(w)) + 1; i > 0 && i < order.size(); ++i) {
            const std::optional<QRect> over = xdesk::frame(order[i]);
            if (!own.contains(order[i]) && over && over->intersects(*f)) {
                *why = QStringLiteral("%1 at %2 under another window at %3").arg(w->windowTitle(), placeText(f), placeText(over));
                return false;
            }
        }
        return true;
    }
};

TEST_F(CallOverEveryWindowOnX, ACallIsSeenOverEveryWindowAndTheKeysStayInIt)
{
    messagesExpected_ = true;
    TFormDQCallerMain *engine = bar_->engine();
    QTableWidget *grid = engine->grid();
    // A click on the call's row; one that lands while the window manager is still busy with the
    // popup just closed may leave the keyboard where it was: the user clicks again.
    QElapsedTimer sinceClick;
    auto clickCall = [grid, &sinceClick] {
        xdesk::click(grid->viewport(), grid->visualItemRect(grid->item(0, 1)).center());
        sinceClick.start();
    };
    auto engineHasKeyboard = [&] {
        if (keyboardIn(engine))
            return true;
        if (sinceClick.isValid() && sinceClick.elapsed() > 2000)
            clickCall();
        return false;
    };
    auto modal = [](const char *cls) -> QWidget * {
        QWidget *m = QApplication::activeModalWidget();
        return m && m->inherits(cls) ? m : nullptr;
    };
    // A step of a way in: what is ready first, then the user's hand.
    struct Step {
        const char *what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    // The record window opened by a key in " CID 수신내역", the caret in the name.
    auto record = [&](const char *key, QWidget *window) -> QList<Step> {
        return {{"the call's row clicked", [] { return true; }, clickCall},
                {"the caller-ID window has the keyboard", engineHasKeyboard,
                 [key] { xdesk::keys({QString::fromLatin1(key)}); }},
                {"the record window has the keyboard", [window] { return keyboardIn(window); }, {}}};
    };
    // A record window with its entry cancelled (Esc, Enter on the question): it shows a stored
    // person or company, and F5 and the ledger are at hand.
    auto cancelled = [&](const char *key, QWidget *window) -> QList<Step> {
        QList<Step> s = record(key, window);
        s << Step{"Esc", [] { return true; }, [] { xdesk::keys({"Escape"}); }}
          << Step{"the question, answered yes",
                  [&] { return keyboardIn(modal("TFormDQMessageYN")); }, [] { xdesk::keys({"Return"}); }}
          << Step{"the entry cancelled", [&, window] { return !modal("TFormDQMessageYN") && keyboardIn(window); }, {}};
        return s;
    };
    // A click on the record window's 거래내역.
    auto ledger = [](QWidget *window) -> Step {
        return {"a click on 거래내역", [] { return true; }, [window] {
                    auto *b = window->findChild<QAbstractButton *>(QStringLiteral("SpeedButtonLST"));
                    xdesk::click(b, b->rect().center());
                }};
    };
    const Step f5{"F5", [] { return true; }, [] { xdesk::keys({"F5"}); }};
    auto plus = [](QList<Step> s, const QList<Step> &more) { return s << more; };
    struct Row {
        const char *what;
        std::function<QList<Step>()> way; // the user's way to the window
        const char *window;               // its class: it has the keyboard when the call comes
        std::function<QWidget *()> opener; // the window it was opened from, which gets the keyboard back
        QStringList close;                // the keys that close it
    };
    auto person = [this]() -> QWidget * { return bar_->personWindow(); };
    auto company = [this]() -> QWidget * { return bar_->companyWindow(); };
    const Row rows[] = {
        {"개인자료처리: its Esc question",
         [&] { return plus(record("F2", bar_->personWindow()), {{"Esc", [] { return true; }, [] { xdesk::keys({"Escape"}); }}}); },
         "TFormDQMessageYN", person, {"y"}},
        {"업체 자료관리: its Esc question",
         [&] { return plus(record("F3", bar_->companyWindow()), {{"Esc", [] { return true; }, [] { xdesk::keys({"Escape"}); }}}); },
         "TFormDQMessageYN", company, {"y"}},
        {"개인자료처리: 자료검색[F5], the quick search", [&] { return plus(cancelled("F2", bar_->personWindow()), {f5}); },
         "TFormPriSeek", person, {"Escape"}},
        {"개인자료처리: 거래내역", [&] { return plus(cancelled("F2", bar_->personWindow()), {ledger(bar_->personWindow())}); },
         "TFormDQLstMain", person, {"Escape"}},
        {"업체 자료관리: 자료검색[F5], the quick search", [&] { return plus(cancelled("F3", bar_->companyWindow()), {f5}); },
         "TFormCorpSeek", company, {"Escape"}},
        {"업체 자료관리: 거래내역", [&] { return plus(cancelled("F3", bar_->companyWindow()), {ledger(bar_->companyWindow())}); },
         "TFormDQLstMain", company, {"Escape"}},
        {"개인자료처리: a picker (Enter in a blank 직업)",
         [&] {
             return plus(record("F2", bar_->personWindow()), {{"a click into the box, Enter", [] { return true; }, [this] {
                                                                   auto *box = bar_->personWindow()->findChild<QLineEdit *>(QStringLiteral("xEditDQM04"));
                                                                   xdesk::click(box, box->rect().center());
                                                                   xdesk::keys({"Return"});
                                                               }}});
         },
         "TFormDQTable", person, {"Escape"}},
        {"통화량 집계",
         [&]() -> QList<Step> {
             return {{"the call's row clicked", [] { return true; }, clickCall},
                     {"a right click on it", engineHasKeyboard,
                      [&] { xdesk::click(grid->viewport(), grid->visualItemRect(grid->item(0, 1)).center(), 3); }},
                     {"the menu, 5", [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; },
                      [] { xdesk::keys({"5"}); }}};
         },
         "TFormDQCallerSum", [engine]() -> QWidget * { return engine; }, {"Escape"}},
        {"현금영수증 관리: an entry (F2)",
         [&]() -> QList<Step> {
             return {{"the bar's menu item", [] { return true; },
                      [this] {
                          for (QAction *a : bar_->actions())
                              if (a->text() == QStringLiteral("현금영수증 관리"))
                                  a->trigger();
                      }},
                     {"the register has the keyboard, F2", [] { return keyboardIn(xdesk::shown("TFormDQECash")); },
                      [] { xdesk::keys({"F2"}); }},
                     {"a click into 고객명", [] { return keyboardIn(xdesk::shown("TFormDQECashData")); }, [] {
                          auto *name = xdesk::shown("TFormDQECashData")->findChild<QLineEdit *>(QStringLiteral("DQEC15"));
                          xdesk::click(name, name->rect().center());
                      }},
                     {"the caret in it", [] {
                          QWidget *f = QApplication::focusWidget();
                          return f && f->objectName() == QLatin1String("DQEC15") && keyboardIn(f->window());
                      }, {}}};
         },
         "TFormDQECashData", [] { return xdesk::shown("TFormDQECash"); }, {"Escape"}},
        {"the settings ( 설정)",
         [&]() -> QList<Step> {
             return {{"the call's row clicked", [] { return true; }, clickCall},
                     {"a click on  설정", engineHasKeyboard,
                      [engine] {
                          for (QAbstractButton *b : engine->findChildren<QAbstractButton *>())
                              if (b->text().trimmed() == QStringLiteral("설정"))
                                  xdesk::click(b, b->rect().center());
                      }}};
         },
         "TFormDQCallerSet", [engine]() -> QWidget * { return engine; }, {"Escape"}},
    };
    // The call's popup closed. byKeys: as the user does, a click into its caller lines where no
    // window covers them, then Esc; else by the program (what the row before left).
    auto closePopup = [this](bool byKeys) {
        QWidget *shown = popup();
        if (!shown)
            return;
        const quint64 gone = xdesk::xid(shown);
        if (byKeys) {
            auto *lines = shown->findChild<QWidget *>(QStringLiteral("MemoCID"));
            const QList<quint64> order = xdesk::stacking();
            auto uncovered = [&](QPoint global) {
                for (qsizetype i = order.indexOf(gone) + 1; i > 0 && i < order.size(); ++i)
                    if (const std::optional<QRect> f = xdesk::frame(order[i]); f && f->contains(global))
                        return false;
                return true;
            };
            std::optional<QPoint> at;
            for (int y = 10; !at && y < lines->height() - 10; y += 20)
                for (int x = 10; !at && x < lines->width() - 10; x += 20)
                    if (uncovered(lines->mapToGlobal(QPoint(x, y))))
                        at = QPoint(x, y);
            ASSERT_TRUE(at) << "no part of the caller's lines is seen\n" << str(deskText()) << "\nlines at " << str(placeText(QRect(lines->mapToGlobal(QPoint(0, 0)), lines->size())));
            xdesk::click(lines, *at);
            ASSERT_TRUE(waitUntil([&] { return keyboardIn(shown); })) << "the popup did not get the keyboard";
            xdesk::keys({"Escape"});
        } else {
            shown->close();
        }
        EXPECT_TRUE(waitUntil([&] { return !xdesk::viewable(gone) && xdesk::activeWindow() != gone; }));
    };
    // The size the popup was given; the room a call found beside a window is not kept as it.
    const BigLayout given = CallerBigLogic::readLayout(data_);
    int number = 51;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        closePopup(false);
        QPointer<QWidget> window;
        QLineEdit *box = nullptr;
        QString typed, why;
        int calls = 0;
        QElapsedTimer late;
        QString lastDesk;
        xdesk::Steps steps;
        for (const Step &s : row.way())
            steps.then(QString::fromUtf8(s.what), s.ready, s.act);
        const QString calling = QStringLiteral("02123400%1").arg(number++);
        steps.then("the window has the keyboard",
                   [&] {
                       window = xdesk::shown(row.window);
                       return keyboardIn(window);
                   },
                   [&] {
                       box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                       if (box && box->window() != window)
                           box = nullptr;
                       typed = box ? box->text() : QString();
                       why.clear();
                       calls = grid->rowCount();
                       call(calling);
                   })
            .then("the call's windows mapped on top, hiding least of the window, which keeps the keyboard",
                  [&] {
                      // What the desk looked like when the wait was nearly over.
                      if (!late.isValid())
                          late.start();
                      else if (late.elapsed() > 6000 && lastDesk.isEmpty())
                          lastDesk = deskText();
                      const std::optional<QRect> keep = xdesk::frame(window);
                      if (grid->rowCount() != calls + 1 || !popup() || !keep)
                          return (why = QStringLiteral("no popup yet")), false;
                      for (QWidget *w : callWindows()) {
                          const std::optional<QRect> f = xdesk::frame(w);
                          // " CID 수신내역" under the statistics or settings it opened itself:
                          // they hide least of each other.
                          const bool opened = row.opener() == w;
                          const qint64 hidden = opened ? xdesk::coveredArea(xdesk::xid(window), xdesk::xid(w))
                                                       : xdesk::coveredArea(xdesk::xid(w), xdesk::xid(window));
                          if (!seen(w, &why, opened ? window.data() : nullptr))
                              return false;
                          why = QStringLiteral("%1 at %2 hides %3 of the window at %4").arg(w->windowTitle(), placeText(f)).arg(hidden).arg(placeText(keep));
                          if (!f || hidden > xdesk::leastAtACorner(f->size(), *keep))
                              return false;
                      }
                      why = QStringLiteral("the keyboard went away");
                      return keyboardIn(window);
                  },
                  [&] {
                      xdesk::screenshot(QStringLiteral("call-over-") + QString::fromLatin1(row.window));
                      if (box) {
                          xdesk::keys({"End"});
                          xdesk::type("12");
                          typed += "12";
                      }
                  })
            .then("the keys typed during the call in the window",
                  [&] {
                      // A search box the window starts with blanks gives them to what is typed.
                      why = QStringLiteral("typed: \"%1\", the box before and the keys: \"%2\"").arg(box ? box->text() : QStringLiteral("-"), typed);
                      return keyboardIn(window) && (!box || box->text() == typed || box->text() == typed.trimmed());
                  },
                  [&] { xdesk::keys(row.close); })
            .then("closed: the window it was opened from has the keyboard, the call's windows are still seen", [&] {
                why = QStringLiteral("the window not closed or the keyboard elsewhere");
                if (window && window->isVisible())
                    return false;
                if (!keyboardIn(row.opener()))
                    return false;
                for (QWidget *w : callWindows())
                    if (!seen(w, &why))
                        return false;
                return true;
            });
        const bool ok = steps.run();
        EXPECT_TRUE(ok) << str(why) << "\n" << str(lastDesk.isEmpty() ? deskText() : lastDesk);
        // Where the statistics or settings closed, " CID 수신내역" has the keyboard back and is
        // over the popup (a call's window stays below another one with the keyboard): the
        // program closes it.
        closePopup(ok && row.opener() != engine);
        // The windows of the row go; the record window left in an entry is let go unasked.
        const auto answer = answerQuestionsNo();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != bar_.get() && w != engine)
                w->hide();
    }
    const BigLayout kept = CallerBigLogic::readLayout(data_);
    EXPECT_EQ(kept.width, given.width);
    EXPECT_EQ(kept.height, given.height);
}

} // namespace
