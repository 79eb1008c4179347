// DQCaller as a user starts it on a 1366 x 768 desk with a window manager: a call arrives
// on the line, and the windows the user opens from the caller-ID window (the person record
// by F2, the consultations by F4) and from the bar's menu (the cash-receipt register) have
// their whole frame, title bar included, within the screen.
#include "CallerOnX.h"

#include "customers/persons/uPriMain.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using xdesk::waitUntil;

namespace {

std::string str(const QString &s) { return s.toStdString(); }

TEST_F(CallerOnX, EveryWindowOpenedFromTheCallerFitsTheScreen)
{
    struct Way {
        const char *name;
        const char *key;    // a key in the caller-ID window; none: the bar's menu item
        const char *window; // the class of the window it opens
    };
    const Way ways[] = {
        {"person-record-F2", "F2", "TFormPriMain"},
        {"consultations-F4", "F4", "TFormDQFront"},
        {"cash-receipts", nullptr, "TFormDQECash"},
    };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    TFormDQCallerMain *engine = bar_->engine();
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        QWidget *w = nullptr;
        std::optional<QRect> frame;
        xdesk::Steps steps;
        if (way.key) {
            // The user clicks the call's row and presses the key.
            steps.then("row clicked", [] { return true; }, [&] {
                QTableWidget *grid = engine->grid();
                xdesk::click(grid->viewport(), grid->visualItemRect(grid->item(0, 1)).center());
            });
            steps.then("caller-ID window with the keyboard", [&] { return keyboardIn(engine); },
                       [&] { xdesk::keys({QString::fromLatin1(way.key)}); });
        } else {
            // The bar's own menu (a right click on it) holds the register.
            QAction *item = nullptr;
            for (QAction *a : bar_->actions())
                if (a->text() == QStringLiteral("현금영수증 관리"))
                    item = a;
            ASSERT_NE(item, nullptr);
            steps.then("right click on the bar", [] { return true; },
                       [&] { xdesk::click(bar_.get(), QPoint(bar_->width() / 2, bar_->height() / 2), 3); });
            steps.then("menu shown", [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, [item] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                xdesk::click(menu, menu->actionGeometry(item).center());
            });
        }
        // The window opened has the keyboard, is seen above the caller-ID window and has its
        // frame within the screen.
        steps.then("window shown, active, on top and within the screen", [&] {
            w = nullptr;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->inherits(way.window))
                    w = t;
            return w && keyboardIn(w) && xdesk::above(w, engine) && (frame = xdesk::frame(w)) && screen.contains(*frame);
        });
        const bool ok = steps.run();
        QTest::qWait(300); // painted before the screenshot
        xdesk::screenshot(QStringLiteral("caller-") + QString::fromLatin1(way.name));
        EXPECT_TRUE(ok) << str(frame ? QStringLiteral("%1,%2 %3x%4").arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height())
                                     : QStringLiteral("not framed"));
        if (w)
            w->hide();
    }
}

// The person record DQCaller opens by F2 (it stays on top): the entry is cancelled, F5 opens
// the quick search, "/3" finds the person numbered 3 and the search closes: the screen shows
// the record window as it is, nothing of the search window stays painted over it.
TEST_F(CallerOnX, AClosedSearchWindowLeavesNothingPaintedOverTheCallersRecordWindow)
{
    TFormDQCallerMain *engine = bar_->engine();
    QWidget *record = nullptr;
    double stale = 1.0;
    xdesk::Steps steps;
    steps.then("row clicked", [] { return true; }, [&] {
        QTableWidget *grid = engine->grid();
        xdesk::click(grid->viewport(), grid->visualItemRect(grid->item(0, 1)).center());
    })
        .then("caller-ID window with the keyboard", [&] { return keyboardIn(engine); }, [] { xdesk::keys({"F2"}); })
        .then("record window", [&] { return keyboardIn(record = bar_->personWindow()); }, [] { xdesk::keys({"Escape"}); })
        .then("entry cancelled, F5 searches", [&] {
            if (QWidget *q = QApplication::activeModalWidget(); q && q->inherits("TFormDQMessageYN") && keyboardIn(q)) {
                xdesk::keys({"Return"});
                return false;
            }
            auto *seek = record->findChild<QWidget *>(QStringLiteral("SpeedButtonSeek"));
            return keyboardIn(record) && seek && seek->isEnabled();
        }, [] { xdesk::keys({"F5"}); })
        .then("search window", [&] {
            QWidget *m = QApplication::activeModalWidget();
            return m && m->inherits("TFormPriSeek") && keyboardIn(m);
        }, [] {
            xdesk::type("/3");
            xdesk::keys({"Return"});
        })
        .then("the search window gone", [&] { return !QApplication::activeModalWidget() && keyboardIn(record); })
        .then("the screen shows the record window", [&] { return (stale = xdesk::staleShare(record)) < 0.01; });
    const bool ok = steps.run();
    xdesk::screenshot("caller-person-search-closed");
    EXPECT_TRUE(ok) << stale * 100 << "% of the record window's pixels differ on the screen";
}

// The call statistics from the caller-ID window's pop-up menu, opened as a user opens them (a
// right click on the log, then the item's key or a click on it): the window has the keyboard
// and is seen over the caller-ID window, and its Esc closes it and gives the keyboard back to
// the caller-ID window.
TEST_F(CallerOnX, TheCallStatisticsHaveTheKeyboardAndEscClosesThem)
{
    struct Way {
        const char *key;    // the item's key in the menu; none: a click on the item
        const char *window; // the class of the window it opens
    };
    const Way ways[] = {{"5", "TFormDQCallerSum"}, {nullptr, "TFormDQCallerSum"}};
    TFormDQCallerMain *engine = bar_->engine();
    for (const Way &way : ways) {
        SCOPED_TRACE(way.key ? way.key : "click");
        QWidget *w = nullptr;
        // A right click that lands while the window closed by the way before is still going
        // away opens no menu; the user clicks again, and so does the test, after a while.
        QElapsedTimer sinceClick;
        auto rightClick = [&] {
            QTableWidget *grid = engine->grid();
            xdesk::click(grid->viewport(), grid->visualItemRect(grid->item(0, 1)).center(), 3);
            sinceClick.start();
        };
        xdesk::Steps steps;
        steps.then("right click on the call's row", [] { return true; }, rightClick)
            .then("menu shown",
                  [&] {
                      if (qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                          return true;
                      if (sinceClick.elapsed() > 2000)
                          rightClick();
                      return false;
                  },
                  [&] {
                      if (way.key) {
                          xdesk::keys({QString::fromLatin1(way.key)});
                          return;
                      }
                      auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                      xdesk::click(menu, menu->actionGeometry(engine->menuItems()[4]).center());
                  })
            .then("the window has the keyboard, over the caller-ID window",
                  [&] {
                      w = xdesk::shown(way.window);
                      return keyboardIn(w) && xdesk::above(w, engine);
                  },
                  [] { xdesk::keys({"Escape"}); })
            .then("Esc closed it, the caller-ID window has the keyboard", [&] {
                return !xdesk::shown(way.window) && keyboardIn(engine);
            });
        const bool ok = steps.run();
        if (!ok) {
            xdesk::screenshot(QStringLiteral("caller-statistics-") + QString::fromLatin1(way.key ? way.key : "click"));
            if (QWidget *left = xdesk::shown(way.window))
                left->close();
        }
        EXPECT_TRUE(ok);
    }
}

} // namespace
