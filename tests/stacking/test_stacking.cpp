// Windows under a real window manager: a dialog opens above the window that called it and has
// the keyboard, the keyboard comes back to the caller when it closes, a window opened from a
// stay-on-top window is not hidden behind it, no window covers the main tool bar, and a
// window reopened again and again stays where it was. DQRUN as a user starts it: the main
// window over a demo data folder; keys and clicks go through the X server.
#include "DqrunOnX.h"

#include "../report/BiffFixture.h"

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
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <typeinfo>

using xdesk::waitUntil;

namespace {

std::string str(const QString &s) { return s.toStdString(); }

void addRow(const std::function<bool(const QString &, dq::xbase::Dataset &, bool, bool)> &opener,
            const QString &folder, const QHash<QString, QString> &values)
{
    dq::xbase::Dataset t;
    ASSERT_TRUE(opener(folder, t, true, false)) << str(xOpenTableMessage(t));
    ASSERT_TRUE(t.appendBlank());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ASSERT_TRUE(t.setField(it.key(), it.value())) << str(it.key());
    ASSERT_TRUE(t.unlockRecord());
    ASSERT_TRUE(t.commit());
}

class Stacking : public DqrunOnX {
protected:
    void addRows() override
    {
        // A quotation and an older-book company with one document line.
        addRow(OpenTableDQGJ, data_, {{"DQGJ01", "         1"}, {"DQGJ02", "2024.03.05"}, {"DQGJ04", QStringLiteral("대한상사")}});
        addRow(OpenTableDQGJS, data_, {{"DQGJS01", "         1"}, {"DQGJS02", QStringLiteral("모니터")}});
        addRow(OpenTableYQDOC, data_, {{"YQDOC01", "         1"}, {"YQDOC03", QStringLiteral("갑상사")}});
        addRow(OpenTableYQDOCLST, data_, {{"LST01", "         1"}, {"LST02", "A1"}, {"LST13", QStringLiteral("모니터")}});
    }
};

// One way to a dialog: the window the user opens from the main menu, then keys pressed in it;
// every key but the last opens a window the next key is pressed in, the last one opens the
// dialog checked. Esc closes each window again.
struct Way {
    const char *name;
    const char *menuItem, *window;
    QList<std::pair<const char *, const char *>> keys; // key, class of the window it opens
    const char *titleHas;                              // part of the dialog's caption
};

const Way kWays[] = {
    {"quotation-list-F9", "MenuDQGJ", "FormDQGJMain", {{"F9", "TFormPrtPageSetUp"}}, "DQPRT#E0"},
    {"cash-book-F9", "MenuCoinMain", "FormCoinMain", {{"F9", "TFormPrtPageSetUp"}}, "DQPRT#92"},
    {"older-book-lines-F7-F12", "MenuSGMain", "FormSGMain",
     {{"F8", "TFormSGItem"}, {"F7", "TFormDQScope41"}, {"F12", "TFormPrtPageSetUp"}}, "DQPRT#45"},
    {"quotation-find-F5", "MenuDQGJ", "FormDQGJMain", {{"F5", "TFormDQGJFound"}}, ""},
    {"company-ledger-F11", "MenuCorpRep", "FormCorpRep", {{"F11", "TFormCorpScope"}}, ""},
    {"consultation-ticket-SRP350", "MenuDQFront", "FormDQFront", {{"Menu", "QMenu"}, {"6", "TFormPrtPageSetUp"}}, "DQPRT#L1"},
};

TEST_F(Stacking, DialogsOpenAboveTheirCallersWithTheKeyboardAndGiveItBack)
{
    for (const Way &way : kWays) {
        SCOPED_TRACE(way.name);
        QWidget *first = openFromMenu(way.menuItem, way.window);
        ASSERT_NE(first, nullptr);
        QList<QWidget *> chain{first};
        QList<QWidget *> focusBefore;
        xdesk::Steps steps;
        for (qsizetype i = 0; i < way.keys.size(); ++i) {
            const char *key = way.keys[i].first;
            const char *cls = way.keys[i].second;
            const bool last = i + 1 == way.keys.size();
            if (QLatin1String(key) == QLatin1String("Menu")) {
                // The pop-up menu: a right click on the caller's list.
                steps.then("pop-up menu", [] { return true; }, [&chain] {
                    auto *grid = chain.last()->findChild<QTableView *>();
                    ASSERT_NE(grid, nullptr);
                    xdesk::click(grid->viewport(), grid->viewport()->rect().center(), 3);
                });
                steps.then("pop-up menu shown", [] { return QApplication::activePopupWidget() != nullptr; });
                continue;
            }
            steps.then(QStringLiteral("%1 pressed").arg(key), [] { return true; }, [&, key] {
                focusBefore << QApplication::focusWidget();
                xdesk::keys({QString::fromLatin1(key)});
            });
            steps.then(QStringLiteral("%1 above its caller with the keyboard").arg(QString::fromLatin1(cls)), [&chain, cls] {
                QWidget *w = shownWindow(cls);
                QWidget *below = chain.last(); // the caller: the last of the chain still shown
                for (qsizetype k = chain.size() - 1; k > 0 && !chain[k]->isVisible(); --k)
                    below = chain[k - 1];
                if (qEnvironmentVariableIsSet("DQ_STACKING_DEBUG") && w)
                    fprintf(stderr, "%s: active %s x %llx/%llx above %d modal %s\n", cls,
                            QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "-",
                            xdesk::activeWindow(), xdesk::xid(w), int(xdesk::above(w, below)),
                            QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className() : "-");
                return w && w != chain.last() && keyboardIn(w) && xdesk::above(w, below);
            }, [&chain, &focusBefore, &way, cls, last] {
                QWidget *w = shownWindow(cls);
                if (last) {
                    xdesk::screenshot(QString::fromLatin1(way.name));
                    EXPECT_TRUE(w->windowTitle().contains(QString::fromLatin1(way.titleHas))) << str(w->windowTitle());
                }
                chain << w;
                // A window that closed as it opened the next one (a range dialog's "진행")
                // leaves the chain: the keyboard goes back past it.
                for (qsizetype k = chain.size() - 2; k >= 1; --k)
                    if (!chain[k]->isVisible()) {
                        chain.removeAt(k);
                        focusBefore.removeAt(k);
                    }
            });
        }
        // Esc closes the windows one by one; each time the one below has the keyboard again,
        // on the widget that had it.
        qsizetype opened = 0;
        for (const auto &k : way.keys)
            opened += QLatin1String(k.first) == QLatin1String("Menu") ? 0 : 1;
        for (qsizetype i = opened; i > 0; --i) {
            steps.then(QStringLiteral("Esc"), [] { return true; }, [&chain] {
                if (chain.size() > 1)
                    xdesk::keys({"Escape"});
            });
            steps.then(QStringLiteral("keyboard back %1").arg(i), [&] {
                const qsizetype n = chain.size();
                return n <= 1 || (keyboardIn(chain[n - 2]) && QApplication::focusWidget() == focusBefore[n - 2]);
            }, [&] {
                if (chain.size() > 1) {
                    chain.removeLast();
                    focusBefore.removeLast();
                }
            });
        }
        const bool ok = steps.run();
        EXPECT_TRUE(ok);
        if (ok)
            EXPECT_EQ(chain.size(), 1);
        first->close();
        waitUntil([&] { return keyboardIn(main_.get()); });
    }
}

// "고객정보[F7]" in the company ledger (a stay-on-top window) shows the record window above it
// with the keyboard, below the main tool bar, also when the record window is open already
// behind the ledger.
TEST_F(Stacking, RecordWindowComesAboveTheStayOnTopLedger)
{
    QWidget *ledger = openFromMenu("MenuCorpRep", "FormCorpRep");
    ASSERT_NE(ledger, nullptr);
    QWidget *record = main_->longLivedWindow("FormCorpMain");
    ASSERT_NE(record, nullptr);
    QWidget *grid = QApplication::focusWidget();
    xdesk::keys({"F7"});
    waitUntil([&] { return keyboardIn(record) && xdesk::above(record, ledger); });
    ASSERT_TRUE(waitUntil([&] { return keyboardIn(record) && xdesk::above(record, ledger); }))
        << "record window active: " << keyboardIn(record) << ", above the ledger: " << xdesk::above(record, ledger);
    xdesk::screenshot("company-ledger-F7");
    // Lifted above the ledger, it still leaves the main tool bar uncovered.
    QToolButton *mail = main_->toolButton("SpeedButtonMailSend");
    ASSERT_NE(mail, nullptr);
    const int barBottom = mail->parentWidget()->mapToGlobal(QPoint(0, mail->parentWidget()->height())).y();
    std::optional<QPoint> recordFrame;
    EXPECT_TRUE(waitUntil([&] { return (recordFrame = xdesk::frameTopLeft(record)).has_value(); }));
    EXPECT_GE(recordFrame.value_or(QPoint()).y(), barBottom) << "the record window covers the main tool bar";

    // The user goes back to the ledger (a click on a part of it the record window leaves
    // uncovered) and presses F7 again.
    std::optional<QPoint> uncovered;
    for (int y = 0; y < ledger->height() && !uncovered; y += 8)
        for (int x = 0; x < ledger->width() && !uncovered; x += 8)
            if (!record->frameGeometry().contains(ledger->mapToGlobal(QPoint(x, y)))
                && !qobject_cast<QAbstractButton *>(ledger->childAt(x, y)))
                uncovered = QPoint(x, y);
    ASSERT_TRUE(uncovered) << "the record window covers the whole ledger";
    xdesk::click(ledger, *uncovered);
    ASSERT_TRUE(waitUntil([&] { return keyboardIn(ledger); }));
    xdesk::keys({"F7"});
    EXPECT_TRUE(waitUntil([&] { return keyboardIn(record) && xdesk::above(record, ledger); }))
        << "shown again: active " << keyboardIn(record) << ", above the ledger " << xdesk::above(record, ledger);

    xdesk::keys({"Escape"});
    EXPECT_TRUE(waitUntil([&] { return !record->isVisible() && keyboardIn(ledger); }));
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

// "상담관리" stays on top, yet it opens below the main tool bar (even when its stored place is
// over it), so a click on "e-메일전송" reaches the main window and opens the mail window.
TEST_F(Stacking, NoWindowCoversTheMainToolBar)
{
    dq::IniFile(dq::winJoin(tmp_.path(), "LOG\\DQPOSITION.INI")).writeString("DQFrontx2", "TOP", "0");
    QToolButton *front = main_->toolButton("SpeedButtonFront");
    ASSERT_NE(front, nullptr);
    xdesk::click(front, front->rect().center());
    QWidget *consult = main_->longLivedWindow("FormDQFront");
    ASSERT_NE(consult, nullptr);
    ASSERT_TRUE(waitUntil([&] { return keyboardIn(consult); }));
    QToolButton *mail = main_->toolButton("SpeedButtonMailSend");
    ASSERT_NE(mail, nullptr);
    const QRect bar(mail->parentWidget()->mapToGlobal(QPoint(0, 0)), mail->parentWidget()->size());
    EXPECT_FALSE(consult->frameGeometry().intersects(bar))
        << "consultations at " << consult->frameGeometry().y() << ", tool bar ends at " << bar.bottom();
    xdesk::click(mail, mail->rect().center());
    QWidget *mailWindow = main_->longLivedWindow("FormDQMailSend");
    ASSERT_NE(mailWindow, nullptr);
    EXPECT_TRUE(waitUntil([&] { return keyboardIn(mailWindow); })) << "the click did not reach the tool bar";
    xdesk::screenshot("consultations-and-tool-bar");
}

// A message window in a search window: Enter closes it, the search box has the keyboard again
// and what the user types next replaces the text searched for.
TEST_F(Stacking, TypingAfterAMessageReplacesTheSearchText)
{
    QWidget *list = openFromMenu("MenuDQGJ", "FormDQGJMain");
    ASSERT_NE(list, nullptr);
    QLineEdit *box = nullptr;
    QString typed;
    xdesk::Steps steps;
    steps.then("F5", [] { return true; }, [] { xdesk::keys({"F5"}); })
        .then("search window", [&] { return keyboardIn(shownWindow("TFormDQGJFound")); },
              [&] {
                  box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                  ASSERT_NE(box, nullptr);
                  xdesk::type("nothing-like-this");
                  xdesk::keys({"Return"});
              })
        .then("message above the search window", [&] {
            QWidget *m = shownWindow("TFormDQMessage");
            return m && keyboardIn(m) && xdesk::above(m, shownWindow("TFormDQGJFound"));
        }, [] {
            xdesk::screenshot("search-message");
            xdesk::keys({"Return"});
        })
        .then("search box has the keyboard", [&] { return box && keyboardIn(shownWindow("TFormDQGJFound")) && QApplication::focusWidget() == box; },
              [] { xdesk::type("abc"); })
        .then("typed", [&] {
            typed = box ? box->text() : QString();
            return typed == QLatin1String("abc");
        }, [] { xdesk::keys({"Escape"}); })
        .then("closed", [&] { return keyboardIn(list); });
    EXPECT_TRUE(steps.run()) << "the search box holds \"" << str(typed) << "\"";
}

// Windows closed and opened again by the user's keys, ten times each, stay where they were:
// each opening puts the frame where the close before stored it in DQPOSITION.INI, and the
// close stores that place again.
TEST_F(Stacking, AWindowReopenedTenTimesStaysWhereItWas)
{
    struct Reopen {
        const char *name, *menuItem, *window;
        const char *key, *cls; // the key in the window that opens the dialog; empty: the window itself
        const char *placeKey;  // its section in DQPOSITION.INI
    };
    const Reopen reopens[] = {
        {"consultations", "MenuDQFront", "FormDQFront", "", "", "DQFrontx2"},
        {"quotation-find", "MenuDQGJ", "FormDQGJMain", "F5", "TFormDQGJFound", "DQGJFound"},
    };
    const QString positions = dq::winJoin(tmp_.path(), "LOG\\DQPOSITION.INI");
    for (const Reopen &r : reopens) {
        SCOPED_TRACE(r.name);
        auto storedPlace = [&] {
            const dq::IniFile ini(positions);
            return QPoint(ini.readString(r.placeKey, "LEFT", "-1").toInt(), ini.readString(r.placeKey, "TOP", "-1").toInt());
        };
        QWidget *window = nullptr;
        QPoint stored;
        // The first opening (i = 0) stores the place the others are held to.
        for (int i = 0; i <= 10; ++i) {
            QPoint place;
            // The frame as the X server has it; the first opening only needs to be framed.
            auto placed = [&](const QWidget *w) {
                const std::optional<QPoint> frame = w ? xdesk::frameTopLeft(w) : std::nullopt;
                if (!frame)
                    return false;
                place = *frame;
                return i == 0 || place == stored;
            };
            if (!*r.key) {
                window = openFromMenu(r.menuItem, r.window);
                ASSERT_NE(window, nullptr);
                EXPECT_TRUE(waitUntil([&] { return placed(window); }, 8000))
                    << "opening " << i << ": " << place.x() << "," << place.y() << ", stored " << stored.x() << "," << stored.y();
                xdesk::keys({"Escape"});
                ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));
            } else {
                if (!window)
                    window = openFromMenu(r.menuItem, r.window);
                ASSERT_NE(window, nullptr);
                xdesk::Steps steps;
                steps.then("key", [] { return true; }, [&] { xdesk::keys({QString::fromLatin1(r.key)}); })
                    .then("dialog at its place", [&] { return keyboardIn(shownWindow(r.cls)) && placed(shownWindow(r.cls)); },
                          [] { xdesk::keys({"Escape"}); })
                    .then("closed", [&] { return keyboardIn(window); });
                EXPECT_TRUE(steps.run()) << "opening " << i << ": " << place.x() << "," << place.y() << ", stored "
                                         << stored.x() << "," << stored.y();
            }
            if (i == 0)
                stored = storedPlace();
            else
                EXPECT_EQ(storedPlace(), stored) << "closing " << i;
            if (::testing::Test::HasFailure())
                break;
        }
        if (window && window->isVisible())
            window->close();
    }
}

// The company ledger's Excel import: after the import the keyboard is the ledger's again, so
// F11 (multiple selection) works at once.
TEST_F(Stacking, AfterAnImportTheLedgerHasTheKeyboard)
{
    QList<QList<dqtest::BiffCell>> sheet;
    QList<dqtest::BiffCell> titles, row;
    for (int i = 1; i <= 34; ++i) {
        titles << dqtest::BiffCell::label(QStringLiteral("칸%1").arg(i));
        row << dqtest::BiffCell::empty();
    }
    row[0] = dqtest::BiffCell::label("700");
    row[3] = dqtest::BiffCell::label(QStringLiteral("칠백상사"));
    sheet << titles << row;
    tmp_.write("corp.xls", dqtest::compoundFile(dqtest::biff8WorkbookStream(QStringLiteral("Sheet1"), sheet)));
    // The file dialog opens in the working folder; the user types the workbook's name there.
    const QString file = QStringLiteral("corp.xls");
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(tmp_.path());
    struct Back {
        QString dir;
        ~Back() { QDir::setCurrent(dir); }
    } back{cwd};

    QWidget *ledger = openFromMenu("MenuCorpRep", "FormCorpRep");
    ASSERT_NE(ledger, nullptr);
    auto *grid = ledger->findChild<QTableView *>();
    ASSERT_NE(grid, nullptr);
    QString typedSoFar;
    QElapsedTimer unchanged;
    int retypes = 0;
    xdesk::Steps steps;
    steps.then("pop-up menu", [] { return true; },
               [&] { xdesk::click(grid->viewport(), grid->viewport()->rect().center(), 3); })
        .then("menu shown", [] { return QApplication::activePopupWidget() != nullptr; }, [] { xdesk::keys({"3"}); })
        .then("import window", [&] { return keyboardIn(shownWindow("TFormExcel2DBF")) || keyboardIn(shownWindow("QFileDialog")); },
              [&] {
                  if (!shownWindow("QFileDialog"))
                      xdesk::keys({"F2"}); // the window asks for the workbook by itself, or F2 does
              })
        .then("file dialog", [&] { return keyboardIn(shownWindow("QFileDialog")); }, [&] { xdesk::type(file); })
        .then("file name typed", [&] {
            // Keys typed while the file dialog's completer pops up are now and then lost on
            // their way through the X server; the user then types the name once more.
            auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            const QString now = edit ? edit->text() : QString();
            if (now == file)
                return true;
            if (now != typedSoFar || !unchanged.isValid()) {
                typedSoFar = now;
                unchanged.start();
            } else if (unchanged.elapsed() > 1000 && retypes < 3) {
                ++retypes;
                xdesk::keys({"ctrl+a", "BackSpace"});
                xdesk::type(file);
                unchanged.invalidate();
            }
            return false;
        }, [] { xdesk::keys({"Return"}); })
        .then("workbook read", [&] {
            QWidget *w = shownWindow("TFormExcel2DBF");
            return keyboardIn(w) && !shownWindow("QFileDialog");
        }, [] { xdesk::keys({"F12"}); })
        .then("import mode above the import window", [&] {
            QWidget *w = shownWindow("TFormExcel2Stat");
            return w && keyboardIn(w) && xdesk::above(w, shownWindow("TFormExcel2DBF"));
        }, [] {
            xdesk::screenshot("import-mode");
            xdesk::keys({"F12"});
        })
        .then("imported, the ledger has the keyboard", [&] {
            if (QWidget *m = shownWindow("TFormDQMessage"); m && keyboardIn(m)) {
                xdesk::keys({"Return"}); // a report of the import
                return false;
            }
            return !shownWindow("TFormExcel2DBF") && keyboardIn(ledger);
        }, [] { xdesk::keys({"F11"}); })
        .then("F11 reached the ledger", [&] {
            QWidget *w = shownWindow("TFormCorpScope");
            return w && keyboardIn(w) && xdesk::above(w, ledger);
        }, [] {
            xdesk::screenshot("import-then-F11");
            xdesk::keys({"Escape"});
        })
        .then("back", [&] { return keyboardIn(ledger); });
    EXPECT_TRUE(steps.run());
}

// The person quick search closed (by a search that finds one person, "/5" being the number;
// by Enter on a row of several found; by Esc) leaves the record window painted as it is:
// nothing of the search window stays on the screen.
TEST_F(Stacking, AClosedSearchWindowLeavesNothingPaintedOverTheRecordWindow)
{
    struct Way {
        const char *name;
        const char *typed;   // typed into the search box, then Enter
        QStringList keys;    // pressed then
    };
    const Way ways[] = {{"one-found", "/5", {}}, {"chosen-of-several", "0", {"Down", "Return"}}, {"esc", "", {"Escape"}}};
    QWidget *record = openFromMenu("MenuPriMain", "FormPriMain");
    ASSERT_NE(record, nullptr);
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        double stale = 1.0;
        xdesk::Steps steps;
        steps.then("F5", [] { return true; }, [] { xdesk::keys({"F5"}); })
            .then("search window", [] { return keyboardIn(shownWindow("TFormPriSeek")); }, [&] {
                if (*way.typed) {
                    xdesk::keys({"ctrl+a", "BackSpace"});
                    xdesk::type(QString::fromLatin1(way.typed));
                    xdesk::keys({"Return"});
                }
            });
        if (!way.keys.isEmpty())
            steps.then("keys", [] { return true; }, [&] { xdesk::keys(way.keys); });
        steps.then("the search window gone", [&] { return !shownWindow("TFormPriSeek") && keyboardIn(record); })
            .then("the screen shows the record window", [&] { return (stale = xdesk::staleShare(record)) < 0.01; });
        const bool ok = steps.run();
        xdesk::screenshot(QStringLiteral("person-search-closed-") + QString::fromLatin1(way.name));
        EXPECT_TRUE(ok) << stale * 100 << "% of the record window's pixels differ on the screen";
    }
}

} // namespace
