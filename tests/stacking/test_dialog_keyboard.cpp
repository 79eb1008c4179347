// Every window of DQRUN's menus that opens a dialog by a key the user presses gets the
// keyboard back when the dialog closes: the window is opened from its menu item, the key
// opens the dialog, Esc closes it, and then the window has the keyboard again and its own
// Esc reaches it (it closes). Keys go through the X server of run_under_x.sh.
#include "DqrunOnX.h"

#include "MainMenuTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

using xdesk::waitUntil;

namespace {

std::string str(const QString &s) { return s.toStdString(); }

// A menu item's window and the keys pressed in it that open one of its dialogs. "Menu" is a
// right click on the window's list (its pop-up menu), "button:X" a click on its button named
// or captioned X; no keys: the window opens no dialog of its own.
struct DialogWay {
    const char *item;   // the menu item's object name
    const char *window; // the window's class
    QStringList keys;
    bool endsWindow = false; // the window's work ends with the dialog and the window closes
};

const DialogWay kDialogWays[] = {
    {"MenuPriMain", "TFormPriMain", {"F5"}},       // search window
    {"MenuPriRep", "TFormPriRep", {"F11"}},        // multiple selection
    {"MenuDMMake", "TFormDMMake", {"F5"}},         // search
    {"MemuDQSYnc", "TFormDQSync", {"Menu", "1"}},  // Excel export
    {"MenuCorpMain", "TFormCorpMain", {"F5"}},     // search window
    {"MenuCorpRep", "TFormCorpRep", {"F11"}},      // multiple selection
    {"MenuDQGJ", "TFormDQGJMain", {"F5"}},         // search
    {"MenuDQTax", "TFormDQTaxMain", {"F5"}},       // search
    {"MenuYearMain", "TFormYearMain", {"F2"}},     // a day added: its date
    {"MenuYearData", "TFormYearData", {"F5"}},     // search
    {"MenuCoinMain", "TFormCoinMain", {"F5"}},     // search
    {"MenuBankMain", "TFormBankMain", {"F5"}},     // search
    {"MenuLentMain", "TFormLentMain", {"F5"}},     // search
    {"MenuCardMain", "TFormCardMain", {"F5"}},     // search
    {"MenuSGMain", "TFormSGMain", {"F5"}},         // company search
    {"MenuDQFront", "TFormDQFront", {"F5"}},       // search
    {"MenuMyIP", "TFormDQMyIP", {}},               // none: F12 saves and closes
    {"MenuPostCode", "TFormPostMain", {"F5"}},     // search
    {"MenuZipMain", "TFormZipMain", {"F5"}},       // search
    {"MenuDQArreo", "TFormDQSmsWindow", {"button:사진첨부"}},                 // picture file
    {"MenuDQSureHelp", "TFormDQSmsHelp", {"button:SpeedButtonSJoin1"}},        // no sign-up page set
    {"MenuETax", "TFormDQTaxBaro", {}},            // none but the e-tax service's answers
    {"MenuMailSend", "TFormDQMailSend", {"button:엑셀에서 메일주소 가져오기"}}, // workbook file
    {"MenuCalendar", "TFormDQCalendar", {}},       // none
    {"MenuPassword", "TFormDQPass21", {}},         // none: F12 saves and closes
    {"MenuServer", "TFormDQServer", {"button:BitBtnScan"}},                    // SERVER.INI file
    {"MenuSysTem", "TFormDQSystem", {"button:BitBtnCheck"}, true},             // check done; the check ends the window
    {"MenuBackDiskette", "TFormDQBackDisk", {"F12"}, true},                     // backup file; the run ends the window
    {"MenuBackHard", "TFormDQBackHard", {"F5"}},   // backup file
};

using DialogKeyboard = DqrunOnX;

// The table holds every window of the menus (the items that open a window of this program).
TEST_F(DialogKeyboard, TheTableHoldsEveryWindowOfTheMenus)
{
    QSet<QString> listed;
    for (const DialogWay &w : kDialogWays)
        listed.insert(QString::fromLatin1(w.item));
    for (const mainmenu::Menu &m : mainmenu::menus())
        for (const mainmenu::Item &i : m.items)
            if (i.action == mainmenu::Action::ShowWindow || i.action == mainmenu::Action::ModalWindow)
                EXPECT_TRUE(listed.contains(i.name)) << str(i.name);
}

TEST_F(DialogKeyboard, EveryDialogGivesTheKeyboardBackToItsWindow)
{
    for (const DialogWay &way : kDialogWays) {
        if (way.keys.isEmpty())
            continue;
        SCOPED_TRACE(way.item);
        QAction *a = main_->menuAction(QString::fromLatin1(way.item));
        ASSERT_NE(a, nullptr);
        // A window shown modally is freed as it closes.
        QPointer<QWidget> window;
        QSet<QWidget *> before;
        auto newWindowWithKeyboard = [&]() -> QWidget * {
            QWidget *active = QApplication::activeWindow();
            return active && active != window && !before.contains(active) && keyboardIn(active) ? active : nullptr;
        };
        xdesk::Steps steps;
        // A window shown modally runs its own loop: the item is triggered from the event loop.
        steps.then("menu item", [] { return true; }, [a] { QTimer::singleShot(0, a, &QAction::trigger); })
            .then("window with the keyboard", [&] {
                // Messages of a window's opening (an empty table, no account) are answered.
                if (QWidget *m = shownWindow("TFormDQMessage"); m && keyboardIn(m)) {
                    xdesk::keys({"Return"});
                    return false;
                }
                window = shownWindow(way.window);
                return keyboardIn(window);
            }, [&] {
                for (QWidget *t : QApplication::topLevelWidgets())
                    if (t->isVisible())
                        before.insert(t);
            });
        for (const QString &key : way.keys) {
            if (key == QLatin1String("Menu")) {
                steps.then("pop-up menu", [] { return true; }, [&] {
                    auto *grid = window->findChild<QTableView *>();
                    ASSERT_NE(grid, nullptr);
                    xdesk::click(grid->viewport(), grid->viewport()->rect().center(), 3);
                });
                steps.then("pop-up menu shown", [] { return QApplication::activePopupWidget() != nullptr; });
                continue;
            }
            if (key.startsWith(QLatin1String("button:"))) {
                steps.then(key, [] { return true; }, [&, key] {
                    const QString name = key.mid(7);
                    QAbstractButton *button = nullptr;
                    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
                        if (b->isVisible() && (b->objectName() == name || b->text().contains(name)))
                            button = b;
                    ASSERT_NE(button, nullptr) << str(name);
                    xdesk::click(button, button->rect().center());
                });
                continue;
            }
            steps.then(key, [] { return true; }, [key] { xdesk::keys({key}); });
        }
        steps.then("dialog with the keyboard", [&] { return newWindowWithKeyboard() != nullptr; }, [&] {
            xdesk::screenshot(QStringLiteral("dialog-of-") + QString::fromLatin1(way.window));
            xdesk::keys({"Escape"});
        });
        steps.then("the window has the keyboard again", [&] {
            if (newWindowWithKeyboard() && QApplication::activeModalWidget() != window) {
                xdesk::keys({"Escape"}); // a dialog the first one opened as it closed
                return false;
            }
            if (way.endsWindow)
                return (!window || !window->isVisible()) && keyboardIn(main_.get());
            return keyboardIn(window);
        }, [&] {
            if (!way.endsWindow)
                xdesk::keys({"Escape"});
        });
        steps.then("its Esc closed it", [&] {
            if (QWidget *q = shownWindow("TFormDQMessageYN"); q && keyboardIn(q)) {
                xdesk::keys({"Return"}); // "끝내시겠습니까?"
                return false;
            }
            return !window || !window->isVisible();
        });
        const bool ok = steps.run();
        EXPECT_TRUE(ok);
        if (!ok)
            xdesk::screenshot(QStringLiteral("dialog-keyboard-failed-") + QString::fromLatin1(way.window));
        if (window && window->isVisible())
            window->close();
        waitUntil([&] { return keyboardIn(main_.get()); });
    }
}

} // namespace
