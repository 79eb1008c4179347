// The keyboard and the windows as a new user meets them in DQRUN under a window manager: the
// SMS window after its login message (from the tool bar and from a ledger), a record window
// opened from the tool bar while a stay-on-top ledger is open, a key named in a dialog's
// button, the keyboard back after an export dialog, and every window's frame on a 1366 x 768
// screen. Keys and clicks go through the X server.
#include "DqrunOnX.h"

#include "DQRunWindows.h"
#include "DataFolderSetup.h"
#include "Dataset.h"
#include "IniFile.h"
#include "TestSupport.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "uMainDQ.h"
#include "xModule.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <typeinfo>

using xdesk::waitUntil;

namespace {

std::string str(const QString &s) { return s.toStdString(); }

using KeyboardWindows = DqrunOnX;

// The SMS window after its login message ("no account"): it has the keyboard, stands below the
// tool bar, Enter in its boxes moves on, and Esc closes it alone, giving the keyboard back to
// the window it came from.
TEST_F(KeyboardWindows, TheSmsWindowHasTheKeyboardAfterItsMessageAndEscClosesItAlone)
{
    struct Way {
        const char *name;
        const char *menuItem, *window; // the window the user starts in; none: the main window
    };
    const Way ways[] = {{"tool-bar", nullptr, nullptr}, {"personal-ledger", "MenuPriRep", "FormPriRep"}};
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        QWidget *from = way.menuItem ? openFromMenu(way.menuItem, way.window) : main_.get();
        ASSERT_NE(from, nullptr);
        QWidget *sms = nullptr;
        xdesk::Steps steps;
        steps.then("SMS asked for", [] { return true; }, [&] {
            if (way.menuItem) {
                auto *b = from->findChild<QAbstractButton *>(QStringLiteral("BitBtnSMS"));
                ASSERT_NE(b, nullptr);
                xdesk::click(b, b->rect().center());
            } else {
                QToolButton *b = main_->toolButton("SpeedButtonDQArreo");
                ASSERT_NE(b, nullptr);
                xdesk::click(b, b->rect().center());
            }
        });
        steps.then("messages answered until the SMS window has the keyboard", [&] {
            sms = shownWindow("TFormDQSmsWindow");
            if (QWidget *m = shownWindow("TFormDQMessage"); m && keyboardIn(m)) {
                xdesk::keys({"Return"});
                return false;
            }
            if (QWidget *q = shownWindow("TFormDQMessageYN"); q && keyboardIn(q)) {
                xdesk::keys({"Return"});
                return false;
            }
            return sms && keyboardIn(sms) && !shownWindow("TFormDQMessage");
        }, [&] {
            xdesk::screenshot(QStringLiteral("sms-after-message-") + QString::fromLatin1(way.name));
            const std::optional<QPoint> frame = xdesk::frameTopLeft(sms);
            ASSERT_TRUE(frame.has_value());
            EXPECT_GE(frame->y(), barBottom()) << "the SMS window covers the main tool bar";
            auto *to = sms->findChild<QLineEdit *>(QStringLiteral("xEditTo"));
            ASSERT_NE(to, nullptr);
            xdesk::click(to, to->rect().center());
        });
        // Enter in the receiver and the sender box goes on to the next box; it never presses
        // a button (the picture's file dialog was the default one).
        QWidget *from2 = nullptr;
        steps.then("the caret in 받을사람", [&] { return sms->focusWidget() && sms->focusWidget()->objectName() == "xEditTo"; },
                   [&] { xdesk::keys({"1", "Return"}); });
        steps.then("Enter went on to 보내는사람", [&] {
            return sms->focusWidget() && sms->focusWidget()->objectName() == "xEditFrom";
        }, [&] {
            EXPECT_EQ(shownWindow("QFileDialog"), nullptr);
            from2 = sms->focusWidget();
            xdesk::keys({"Return"});
        });
        steps.then("Enter went on from 보내는사람", [&] { return sms->focusWidget() && sms->focusWidget() != from2; }, [&] {
            EXPECT_EQ(shownWindow("QFileDialog"), nullptr);
            EXPECT_TRUE(keyboardIn(sms));
            xdesk::keys({"Escape"});
        });
        steps.then("Esc closed the SMS window only", [&] { return !sms->isVisible() && keyboardIn(from); });
        EXPECT_TRUE(steps.run());
        EXPECT_TRUE(from->isVisible());
        if (from != main_.get())
            from->close();
        waitUntil([&] { return keyboardIn(main_.get()); });
    }
}

// With the personal ledger open (it stays on top), the tool bar's "개인자료" shows the record
// window above the ledger with the keyboard, and F2, a name and F12 store the person.
TEST_F(KeyboardWindows, TheToolBarsRecordWindowComesAboveAnOpenLedgerAndSavesByF12)
{
    QWidget *ledger = openFromMenu("MenuPriRep", "FormPriRep");
    ASSERT_NE(ledger, nullptr);
    QToolButton *pri = main_->toolButton("SpeedButtonPri");
    ASSERT_NE(pri, nullptr);
    xdesk::click(pri, pri->rect().center());
    QWidget *record = main_->longLivedWindow("FormPriMain");
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(waitUntil([&] { return keyboardIn(record) && xdesk::above(record, ledger); }))
        << "record window active " << keyboardIn(record) << ", above the ledger " << xdesk::above(record, ledger);
    xdesk::keys({"F2"});
    auto *box = record->findChild<QLabel *>(QStringLiteral("StaticTextRec"));
    auto *name = record->findChild<QWidget *>(QStringLiteral("xEditDQM01"));
    ASSERT_NE(name, nullptr);
    // F2 opened the entry (the number box has the caret); the user clicks into the name.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == record
                                       && QApplication::focusWidget()->objectName() == QLatin1String("xEditDQM05"); }))
        << str(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    xdesk::click(name, name->rect().center());
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == name; }));
    xdesk::type("TOOLBAR");
    EXPECT_TRUE(waitUntil([&] { return name->property("Text").toString() == QLatin1String("TOOLBAR"); }));
    xdesk::keys({"F12"});
    auto stored = [&] {
        dq::xbase::Dataset t;
        if (!OpenTableDQM(data_, t, false, false))
            return false;
        for (bool more = t.first(); more && !t.eof(); more = t.next())
            if (t.field(QStringLiteral("DQM01")).trimmed() == QLatin1String("TOOLBAR"))
                return true;
        return false;
    };
    EXPECT_TRUE(waitUntil(stored)) << "F12 did not save the person";
    EXPECT_TRUE(xdesk::above(record, ledger));
    if (box)
        EXPECT_EQ(str(box->text().section(" / ", 1)), "21") << str(box->text());
    xdesk::screenshot("tool-bar-record-over-ledger");
}

// "확인[F12]" in the company ledger's selection dialog answers F12 with the caret in a box.
TEST_F(KeyboardWindows, F12InTheCompanySelectionDialogConfirmsIt)
{
    QWidget *ledger = openFromMenu("MenuCorpRep", "FormCorpRep");
    ASSERT_NE(ledger, nullptr);
    xdesk::Steps steps;
    steps.then("F11", [] { return true; }, [] { xdesk::keys({"F11"}); })
        .then("selection dialog", [] { return keyboardIn(shownWindow("TFormCorpScope")); },
              [] {
                  xdesk::screenshot("company-selection");
                  xdesk::keys({"F12"});
              })
        .then("confirmed by F12", [&] {
            if (QWidget *m = shownWindow("TFormDQMessage"); m && keyboardIn(m)) {
                xdesk::screenshot("company-selection-F12");
                xdesk::keys({"Return"}); // "n개의 자료가 선택되었습니다"
                return false;
            }
            return !shownWindow("TFormCorpScope") && !shownWindow("TFormDQMessage") && keyboardIn(ledger);
        });
    EXPECT_TRUE(steps.run());
}

// The sync window's "엑셀저장하기" dialog closed by Esc gives the keyboard back to the sync
// window (a tool window the window manager passes over): F10 then reaches it, and Esc closes it.
TEST_F(KeyboardWindows, AfterTheSyncWindowsExportDialogTheKeysReachTheSyncWindow)
{
    QWidget *sync = openFromMenu("MemuDQSYnc", "FormDQSync");
    ASSERT_NE(sync, nullptr);
    auto *grid = sync->findChild<QTableView *>();
    ASSERT_NE(grid, nullptr);
    xdesk::Steps steps;
    steps.then("pop-up menu", [] { return true; },
               [&] { xdesk::click(grid->viewport(), grid->viewport()->rect().center(), 3); })
        .then("menu shown", [] { return QApplication::activePopupWidget() != nullptr; }, [] { xdesk::keys({"1"}); })
        .then("export dialog", [] {
            QWidget *w = QApplication::activeModalWidget();
            return w && keyboardIn(w);
        }, [] {
            xdesk::screenshot("sync-export");
            xdesk::keys({"Escape"});
        })
        .then("the sync window has the keyboard", [&] {
            if (QWidget *m = QApplication::activeModalWidget(); m && keyboardIn(m)) {
                xdesk::keys({"Escape"}); // a second dialog (the file dialog) closes too
                return false;
            }
            return !QApplication::activeModalWidget() && keyboardIn(sync);
        }, [] { xdesk::keys({"F10"}); })
        .then("F10 reached the sync window (its search box)", [&] {
            return qobject_cast<QLineEdit *>(QApplication::focusWidget()) && QApplication::focusWidget()->window() == sync;
        }, [] { xdesk::keys({"Escape"}); })
        .then("Esc closed the sync window", [&] { return !sync->isVisible() && keyboardIn(main_.get()); });
    EXPECT_TRUE(steps.run());
}

// Whether a window's whole frame (as the X server has it) is within the screen and below the
// main tool bar; frameText gets where it is.
bool frameFits(const QWidget *w, int barBottom, QString *frameText)
{
    const std::optional<QRect> f = xdesk::frame(w);
    if (!f)
        return false;
    *frameText = QStringLiteral("%1,%2 %3x%4").arg(f->x()).arg(f->y()).arg(f->width()).arg(f->height());
    return QGuiApplication::primaryScreen()->geometry().contains(*f) && f->top() >= barBottom;
}

// Every window of the main menu, opened as the user opens it, and the windows opened from
// them by a key (the quotation entry), has its frame within the screen (1366 x 768) and leaves
// the main tool bar uncovered.
TEST_F(KeyboardWindows, EveryMainWindowsFrameFitsTheScreen)
{
    struct Fit {
        const char *item, *window; // the menu item and its long-lived window
        const char *key, *opened;  // a key pressed there and the class of the window it opens
    };
    const Fit fits[] = {
        {"MenuPriRep", "FormPriRep"},     {"MenuPriMain", "FormPriMain"},   {"MenuCorpRep", "FormCorpRep"},
        {"MenuCorpMain", "FormCorpMain"}, {"MenuDQFront", "FormDQFront"},   {"MenuDQGJ", "FormDQGJMain"},
        {"MenuBankMain", "FormBankMain"}, {"MenuYearData", "FormYearData"}, {"MenuCoinMain", "FormCoinMain"},
        {"MenuSGMain", "FormSGMain"},     {"MenuDQTax", "FormDQTaxMain"},   {"MenuDMMake", "FormDMMake"},
        {"MemuDQSYnc", "FormDQSync"},     {"MenuYearMain", "FormYearMain"}, {"MenuLentMain", "FormLentMain"},
        {"MenuCardMain", "FormCardMain"}, {"MenuDQGJ", "FormDQGJMain", "F2", "TFormDQGJItem"},
    };
    for (const Fit &fit : fits) {
        const QString item = QString::fromLatin1(fit.item), name = QString::fromLatin1(fit.opened ? fit.opened : fit.window);
        SCOPED_TRACE(str(name));
        QAction *a = main_->menuAction(item);
        if (!a) {
            ADD_FAILURE() << "no menu item " << str(item);
            continue;
        }
        a->trigger();
        QWidget *w = main_->longLivedWindow(QString::fromLatin1(fit.window));
        ASSERT_NE(w, nullptr);
        QPointer<QWidget> checked = w;
        QString frame;
        xdesk::Steps steps;
        // Messages of a window's opening (an empty table, a missing setting) are answered.
        steps.then("window with the keyboard", [&] {
            if (QWidget *m = shownWindow("TFormDQMessage"); m && keyboardIn(m)) {
                xdesk::keys({"Return"});
                return false;
            }
            return keyboardIn(w);
        });
        if (fit.key)
            steps.then(fit.key, [] { return true; }, [&] { xdesk::keys({QString::fromLatin1(fit.key)}); })
                .then(fit.opened, [&] { return keyboardIn(checked = shownWindow(fit.opened)); });
        steps.then("frame within the screen", [&] { return frameFits(checked, barBottom(), &frame); }, [&] {
            if (fit.key) {
                xdesk::screenshot(QStringLiteral("frame-") + name);
                xdesk::keys({"Escape"});
            }
        });
        if (fit.key)
            steps.then("closed", [&] {
                if (QWidget *q = shownWindow("TFormDQMessageYN"); q && keyboardIn(q)) {
                    xdesk::keys({"Return"}); // leave the entry unsaved
                    return false;
                }
                return keyboardIn(w);
            });
        const bool inside = steps.run();
        EXPECT_TRUE(inside) << str(frame);
        if (!inside)
            xdesk::screenshot(QStringLiteral("frame-") + name);
        w->close();
        waitUntil([&] { return keyboardIn(main_.get()); });
    }
}

// Qt's own file dialog speaks Korean: its labels and buttons.
TEST_F(KeyboardWindows, TheFileDialogsLabelsAreKorean)
{
    // The dialog opens in the working folder, as the programs' dialogs do. (Qt takes the folder
    // of a file dialog for the next ones of the process: this file's tests run after the
    // others of the folder, whose import types a name in the working folder.)
    QDir(tmp_.path()).mkpath("FOLDER");
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(tmp_.path());
    struct Back {
        QString dir;
        ~Back() { QDir::setCurrent(dir); }
    } back{cwd};
    QFileDialog dialog(main_.get());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return keyboardIn(&dialog); }));
    xdesk::screenshot("file-dialog");
    QStringList english;
    for (QLabel *l : dialog.findChildren<QLabel *>())
        if (l->isVisible() && !l->text().isEmpty() && !l->text().contains(QRegularExpression(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"))))
            english << l->text();
    for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
        if (b->isVisible() && !b->text().isEmpty() && !b->text().contains(QRegularExpression(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"))))
            english << b->text();
    EXPECT_TRUE(english.isEmpty()) << str(english.join(" | "));
    // The list's kinds and dates: a folder is a "폴더", a date has no English month.
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    QModelIndex folder;
    ASSERT_TRUE(waitUntil([&] { return (folder = model->index(tmp_.path() + "/FOLDER")).isValid() && !model->type(folder).isEmpty(); }));
    EXPECT_EQ(str(model->type(folder)), "폴더");
    const QString modified = model->index(folder.row(), 3, folder.parent()).data().toString();
    EXPECT_FALSE(modified.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}")))) << str(modified);
    dialog.close();
}

} // namespace
