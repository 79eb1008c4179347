// DQRUN and DQCaller on one desk as the two programs they are (DQCaller started as its own
// process on the same program folder), DQRUN maximized, as a user works with both: a call is
// always seen. Its windows (CID 수신내역, the big popup, the bar, " 자동닫기-확인") come up
// mapped and on top of DQRUN's windows while the DQRUN window that has the keyboard keeps it;
// a modal dialog of DQRUN that has the keyboard is not hidden by them where there is room
// beside it, and hidden as little as can be where there is none. Each step reads the desk from
// the X server: which window has the keyboard, which is mapped, stacked above which, and where.
#include "DqrunOnX.h"

#include "CallerLine.h"
#include "ComPortMap.h"
#include "Dataset.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using xdesk::waitUntil;

namespace {

std::string str(const QString &s) { return s.toStdString(); }

// DQCaller's windows, by their titles.
const char *const kEngine = "CID 수신내역";
const char *const kPopup = "마우스 우측버튼을 클릭하면";
const char *const kBar = "개인정보(CID)";
const char *const kQuestion = "자동닫기-확인";

class TwoProgramsOnX : public DqrunOnX {
protected:
    void SetUp() override
    {
        DqrunOnX::SetUp();
        if (HasFatalFailure())
            return;
        // DQRUN as it is mostly used: its main window fills the screen.
        main_->showMaximized();
        ASSERT_TRUE(waitUntil([&] { return main_->isMaximized() && keyboardIn(main_.get()); }));
    }

    void TearDown() override
    {
        CallerLine::endProgram(caller_);
        DqrunOnX::TearDown();
    }

    // DQCaller on DQRUN's program folder (so on its data folder), its device on the line: the
    // engine window restored on a call, the big popup on, and the auto-close question on.
    bool startCaller()
    {
        QDir(tmp_.path()).mkpath("LOG");
        dq::IniFile ini(dq::winJoin(tmp_.path(), "LOG\\DQCALLER.INI"));
        for (const auto &[key, value] : {std::pair{"CIDIS", "7"}, {"CIDP1", "Y"}, {"SCRON", "Y"}, {"BIGON", "Y"}, {"AUTGO", "Y"}})
            ini.writeString("SET", key, value);
        if (!dq::ComPortMap::setDevicePath(1, line_.device(), tmp_.path()))
            return false;
        return CallerLine::startProgram(caller_, tmp_.path()) && line_.heard(3, 20000);
    }

    // A call from number on the line, as the device sends it.
    void call(const QString &number) { line_.call(number); }
    // The mobile number of the first demo person, digits only: a registered caller.
    QString knownNumber() const { return CallerLine::registeredNumber(data_); }

    CallerLine line_;
    QProcess caller_;
};

// Mapped, seen, and stacked above the window.
bool onTopOf(const char *title, quint64 below)
{
    const quint64 w = xdesk::windowTitled(QString::fromUtf8(title));
    return w && xdesk::viewable(w) && xdesk::above(w, below);
}

// The keyboard stays in the window: it has it now and still a moment later.
bool keepsKeyboard(const QWidget *w)
{
    if (!keyboardIn(w))
        return false;
    QTest::qWait(400);
    return keyboardIn(w);
}

// A call while the user works in DQRUN: the call's windows are mapped and on top of the DQRUN
// window that has the keyboard, which keeps it. " 자동닫기-확인" comes too when DQCaller has a
// work window open (here its question box for 자료삭제, left open while the user went to
// DQRUN): on top of DQRUN's window and of that question box.
TEST_F(TwoProgramsOnX, ACallsWindowsComeUpOnTopOfDqrunWhichKeepsTheKeyboard)
{
    ASSERT_TRUE(startCaller());
    ASSERT_TRUE(waitUntil([] { return xdesk::windowTitled(QString::fromUtf8(kEngine)) != 0; }, 10000));
    const QString known = knownNumber();
    ASSERT_FALSE(known.isEmpty());
    quint64 question = 0;
    QWidget *person = nullptr;
    struct Situation {
        const char *what;
        std::function<QWidget *()> keyboardWindow; // where the user works, made ready
        QString number;                             // the caller
        QStringList windows;                        // DQCaller's windows seen on top of it
        bool overQuestion;                          // " 자동닫기-확인" also over DQCaller's question box
    };
    const Situation situations[] = {
        {"DQRUN's main window, maximized, clicked",
         [&]() -> QWidget * {
             xdesk::click(main_.get(), QPoint(60, main_->height() - 60));
             return main_.get();
         },
         "0212340001", {kEngine, kPopup, kBar}, false},
        {"개인자료처리 over it",
         [&]() -> QWidget * { return person = openFromMenu("MenuPriMain", "FormPriMain"); },
         "0212340002", {kEngine, kPopup, kBar}, false},
        {"DQRUN's main window while DQCaller's question box for 자료삭제 is open",
         [&]() -> QWidget * {
             if (person)
                 person->close();
             // The user goes to DQCaller's window and presses Ctrl+F4 on the last call, then
             // comes back to DQRUN without answering.
             const quint64 engine = xdesk::windowTitled(QString::fromUtf8(kEngine));
             QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(engine)});
             EXPECT_TRUE(waitUntil([&] { return xdesk::activeWindow() == engine; }));
             xdesk::keys({"ctrl+F4"});
             EXPECT_TRUE(waitUntil([&] { return xdesk::activeWindow() != engine && xdesk::activeWindow() != 0; }));
             question = xdesk::activeWindow();
             xdesk::click(main_.get(), QPoint(60, main_->height() - 60));
             return main_.get();
         },
         known, {kEngine, kPopup, kBar, kQuestion}, true},
    };
    for (const Situation &s : situations) {
        SCOPED_TRACE(s.what);
        QWidget *keyboard = s.keyboardWindow();
        ASSERT_TRUE(waitUntil([&] { return keyboardIn(keyboard); })) << "the user's window has the keyboard; X gives it to "
                                                                       << xdesk::activeWindow() << " (main " << xdesk::xid(main_.get()) << ", this " << xdesk::xid(keyboard) << ") "
                                                                       << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
        const quint64 below = xdesk::xid(keyboard);
        call(s.number);
        EXPECT_TRUE(waitUntil([&] {
            for (const QString &title : s.windows)
                if (!onTopOf(title.toUtf8().constData(), below))
                    return false;
            return !s.overQuestion || (question && onTopOf(kQuestion, question));
        }, 10000)) << "a call's windows mapped and on top";
        EXPECT_TRUE(keepsKeyboard(keyboard)) << "the keyboard left where it was";
        xdesk::screenshot(QStringLiteral("two-programs-call-over-") + QString::number(&s - situations));
    }
}

// A modal dialog of DQRUN that has the keyboard (시스템점검), while DQCaller starts and while
// calls arrive: DQCaller's windows come up on top without taking the keyboard, beside the
// dialog where there is room; where there is none (the dialog enlarged over most of the
// screen) they hide no more of it than at the screen's least covering corner. Once the dialog
// is closed, a click takes the user into DQCaller's popup.
TEST_F(TwoProgramsOnX, AModalDialogOfDqrunWithTheKeyboardIsHiddenLeast)
{
    QWidget *check = nullptr;
    QString why; // what the step waits for last
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Situation {
        const char *what;
        std::function<void()> act;
        QStringList windows; // the windows that come up then (the bar, always there, is on top)
        bool room;           // room beside the dialog for each of them
    };
    const Situation situations[] = {
        {"DQCaller starts", [&] { ASSERT_TRUE(startCaller()); }, {kEngine, kBar}, true},
        {"a call", [&] { call("0212340011"); }, {kEngine, kPopup, kBar}, true},
        {"a call, the dialog enlarged over most of the screen",
         [&] {
             check->setGeometry(QRect(screen.topLeft() + QPoint(70, 70), screen.size() - QSize(140, 140)));
             ASSERT_TRUE(waitUntil([&] {
                 const std::optional<QRect> f = xdesk::frame(check);
                 return f && f->width() >= screen.width() - 140;
             }));
             call("0212340012");
         },
         {kEngine, kPopup}, false},
    };
    xdesk::Steps steps;
    steps.then("시스템점검 from the menu", [] { return true; },
               [&] { QTimer::singleShot(0, main_->menuAction("MenuSysTem"), &QAction::trigger); })
        .then("시스템점검 has the keyboard", [&] { return keyboardIn(check = shownWindow("TFormDQSystem")); },
              [&] {
                  // The user has moved it to the left of the screen: the room is on its right.
                  check->move(screen.topLeft() + QPoint(0, 60));
              })
        .then("시스템점검 on the left", [&] {
            const std::optional<QRect> f = xdesk::frame(check);
            return f && f->left() <= screen.left() + 10 && keyboardIn(check);
        });
    for (const Situation &s : situations) {
        steps.then(s.what, [] { return true; }, s.act);
        steps.then(QStringLiteral("%1: DQCaller's windows on top, 시스템점검 keeps the keyboard, %2")
                       .arg(QString::fromUtf8(s.what), s.room ? "not hidden" : "hidden least"),
                   [&] {
                       const quint64 dialog = xdesk::xid(check);
                       const std::optional<QRect> d = xdesk::frame(check);
                       {
                           QProcess p;
                           p.start("xprop", {"-id", QString::number(xdesk::activeWindow()), "_NET_WM_NAME", "_NET_WM_USER_TIME"});
                           p.waitForFinished(3000);
                           why = QStringLiteral("keyboard in %1 %2").arg(xdesk::activeWindow()).arg(QString::fromUtf8(p.readAll()));
                       }
                       if (!d || !keyboardIn(check))
                           return false;
                       for (const QString &title : s.windows) {
                           const quint64 w = xdesk::windowTitled(title);
                           const std::optional<QRect> f = xdesk::frame(w);
                           why = title + QStringLiteral(" not on top");
                           if (!w || !f || !xdesk::viewable(w) || !xdesk::above(w, xdesk::xid(main_.get())))
                               return false;
                           const qint64 hidden = xdesk::coveredArea(w, dialog);
                           why = title + QStringLiteral(" at %6,%7 %8x%9 hides %1 of the dialog at %2,%3 %4x%5")
                                             .arg(hidden).arg(d->x()).arg(d->y()).arg(d->width()).arg(d->height())
                                             .arg(f->x()).arg(f->y()).arg(f->width()).arg(f->height());
                           if (s.room ? hidden > 0 : hidden > xdesk::leastAtACorner(f->size(), *d))
                               return false;
                       }
                       why = QStringLiteral("the bar not on top");
                       if (!onTopOf(kBar, xdesk::xid(main_.get())))
                           return false;
                       why = QStringLiteral("the keyboard went away");
                       return keepsKeyboard(check);
                   },
                   [&, what = QString::fromUtf8(s.what)] { xdesk::screenshot("two-programs-dialog-" + what.left(12)); });
    }
    quint64 popup = 0;
    steps.then("Esc closes 시스템점검", [] { return true; }, [] { xdesk::keys({"Escape"}); })
        .then("DQRUN's main window has the keyboard", [&] { return keyboardIn(main_.get()); }, [&] {
            // The user clicks into the big popup: it came up without the keyboard, and takes
            // it now as any window does.
            popup = xdesk::windowTitled(QString::fromUtf8(kPopup));
            const std::optional<QRect> f = xdesk::frame(popup);
            ASSERT_TRUE(f.has_value());
            QProcess::execute("xdotool", {"mousemove", QString::number(f->center().x()), QString::number(f->top() + 8), "click", "1"});
        })
        .then("back in DQCaller: its popup has the keyboard, on top of DQRUN",
              [&] { return xdesk::activeWindow() == popup && xdesk::above(popup, xdesk::xid(main_.get())); });
    const bool ok = steps.run(12000);
    if (!ok) {
        ADD_FAILURE() << str(why);
        xdesk::screenshot("two-programs-dialog-failed");
        for (const char *t : {kEngine, kPopup, kBar}) {
            const std::optional<QRect> f = xdesk::frame(xdesk::windowTitled(QString::fromUtf8(t)));
            ADD_FAILURE() << t << " at " << (f ? str(QStringLiteral("%1,%2 %3x%4").arg(f->x()).arg(f->y()).arg(f->width()).arg(f->height())) : "-");
        }
        if (check)
            if (const std::optional<QRect> f = xdesk::frame(check))
                ADD_FAILURE() << "dialog at " << str(QStringLiteral("%1,%2 %3x%4").arg(f->x()).arg(f->y()).arg(f->width()).arg(f->height()));
    }
    EXPECT_TRUE(ok);
}

// The other order: a call's windows are up, then the user opens a modal dialog in DQRUN by
// keys (시스템점검 from the menu, centred on the screen). The dialog has the keyboard, and
// DQCaller's windows go out of its way: the bar and the big popup, which have room beside it,
// hide none of it; CID 수신내역, too large for any room beside it, no more than at the least
// covering corner.
TEST_F(TwoProgramsOnX, ADialogOpenedInDqrunAfterACallIsNotHidden)
{
    QWidget *check = nullptr;
    QString why;
    xdesk::Steps steps;
    steps.then("DQCaller started", [] { return true; }, [&] { ASSERT_TRUE(startCaller()); })
        .then("DQRUN's main window clicked", [] { return xdesk::windowTitled(QString::fromUtf8(kEngine)) != 0; },
              [&] { xdesk::click(main_.get(), QPoint(60, main_->height() - 60)); })
        .then("a call", [&] { return keyboardIn(main_.get()); }, [&] { call("0212340021"); })
        .then("the call's windows on top of DQRUN, which keeps the keyboard",
              [&] {
                  for (const char *t : {kEngine, kPopup, kBar})
                      if (!onTopOf(t, xdesk::xid(main_.get())))
                          return false;
                  return keepsKeyboard(main_.get());
              },
              [] { xdesk::keys({"alt+z", "t"}); })
        .then("시스템점검 opened by keys: it has the keyboard, no window of DQCaller hides it", [&] {
            check = xdesk::shown("TFormDQSystem");
            why = QStringLiteral("시스템점검 has not the keyboard");
            if (!check || !keyboardIn(check))
                return false;
            const quint64 dialog = xdesk::xid(check);
            const std::optional<QRect> d = xdesk::frame(check);
            for (const auto &[t, room] : {std::pair{kBar, true}, {kPopup, true}, {kEngine, false}}) {
                const quint64 w = xdesk::windowTitled(QString::fromUtf8(t));
                const std::optional<QRect> f = xdesk::frame(w);
                const qint64 hidden = xdesk::coveredArea(w, dialog);
                why = QStringLiteral("%1 hides %2 of the dialog").arg(QString::fromUtf8(t)).arg(hidden);
                if (!w || !f || !d || !xdesk::viewable(w) || hidden > (room ? 0 : xdesk::leastAtACorner(f->size(), *d)))
                    return false;
            }
            why = QStringLiteral("the keyboard went away");
            return keepsKeyboard(check);
        }, [] { xdesk::screenshot("two-programs-dialog-after-call"); })
        .then("Esc closes 시스템점검", [] { return true; }, [] { xdesk::keys({"Escape"}); })
        .then("DQRUN's main window has the keyboard", [&] { return keyboardIn(main_.get()); });
    const bool ok = steps.run(12000);
    if (!ok)
        xdesk::screenshot("two-programs-dialog-after-call-failed");
    EXPECT_TRUE(ok) << str(why);
}

} // namespace
