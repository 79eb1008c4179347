// The caller-ID popups under a window manager: calls arriving one after the other on the line
// while the user types in a window of DQCaller. Over a dialog of the program and over a record
// window (개인자료처리, 업체 자료관리, opened from " CID 수신내역") the big popup and
// " CID 수신내역" come up mapped and on top, where they hide least of it, and a message box
// the record window opens then comes up over them. Either way the keyboard stays where the
// user types: every key typed lands in the box, read back from it.
#include "CallerOnX.h"

#include "customers/companies/uCorpMain.h"
#include "customers/persons/uPriMain.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using xdesk::waitUntil;

namespace {

std::string str(const QString &s) { return s.toStdString(); }

using xdesk::placeText;

// The big popup on, " CID 수신내역" brought up on a call.
class CallerPopupOnX : public CallerOnX {
protected:
    QList<std::pair<const char *, const char *>> options() const override
    {
        return {{"CIDIS", "7"}, {"CIDP1", "Y"}, {"SCRON", "Y"}, {"BIGON", "Y"}};
    }
    QWidget *popup() const { return xdesk::shown("TFormDQCallerBig"); }
};

TEST_F(CallerPopupOnX, CallsWhileTheUserTypesLeaveTheKeyboardWhereItIs)
{
    messagesExpected_ = true;
    TFormDQCallerMain *engine = bar_->engine();
    std::unique_ptr<QDialog> dialog;
    // A record window opened by a key in " CID 수신내역" on the unknown call of the log.
    auto fromEngine = [&](const char *key, QWidget *window) {
        return [&, key, window]() -> QWidget * {
            QTableWidget *grid = engine->grid();
            xdesk::click(grid->viewport(), grid->visualItemRect(grid->item(0, 1)).center());
            EXPECT_TRUE(waitUntil([&] { return keyboardIn(engine); }));
            xdesk::keys({QString::fromLatin1(key)});
            return window;
        };
    };
    struct Row {
        const char *what;
        std::function<QWidget *()> open; // the user's window, opened by the user
        bool record;                     // a record window: the caret in its name, Esc asks
        QStringList numbers;             // the calls, one after the other
    };
    const Row rows[] = {
        {"a dialog of the program",
         [&]() -> QWidget * {
             dialog = std::make_unique<QDialog>(bar_.get());
             (new QVBoxLayout(dialog.get()))->addWidget(new QLineEdit(dialog.get()));
             dialog->setModal(true);
             dialog->show();
             return dialog.get();
         },
         false, {"0627270000", "01011112222", "025551234"}},
        {"개인자료처리, 신규A[F2]", fromEngine("F2", bar_->personWindow()), true, {"0212340031", "0212340032"}},
        {"업체 자료관리, 신규B[F3]", fromEngine("F3", bar_->companyWindow()), true, {"0212340041", "0212340042"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QWidget *window = row.open();
        ASSERT_TRUE(waitUntil([&] { return keyboardIn(window); })) << "the user's window has the keyboard";
        // The user clicks into the name of the record (the dialog has one box only).
        QLineEdit *box = row.record ? window->findChild<QLineEdit *>(QStringLiteral("xEditDQM01")) : window->findChild<QLineEdit *>();
        ASSERT_NE(box, nullptr);
        xdesk::click(box, box->rect().center());
        ASSERT_TRUE(waitUntil([&] { return keyboardIn(window) && box->hasFocus(); })) << "the caret in the box";
        xdesk::keys({"End"});
        QString typed = box->text();
        for (const QString &number : row.numbers) {
            SCOPED_TRACE(str(number));
            const int calls = engine->grid()->rowCount();
            call(number);
            ASSERT_TRUE(waitUntil([&] {
                return engine->grid()->rowCount() == calls + 1 && popup() && xdesk::frame(popup()) && xdesk::frame(engine);
            }));
            xdesk::type("12");
            typed += "12";
            EXPECT_TRUE(waitUntil([&] { return box->text() == typed; })) << str(box->text());
            QString why;
            EXPECT_TRUE(waitUntil([&] {
                const std::optional<QRect> keep = xdesk::frame(window);
                why = QStringLiteral("the bar over the popup");
                if (!xdesk::above(popup(), bar_.get()))
                    return false;
                for (QWidget *w : {static_cast<QWidget *>(engine), popup()}) {
                    const std::optional<QRect> f = xdesk::frame(w);
                    const qint64 hidden = xdesk::coveredArea(xdesk::xid(w), xdesk::xid(window));
                    why = QStringLiteral("%1 at %2 hides %3 of the window at %4").arg(w->windowTitle(), placeText(f)).arg(hidden).arg(placeText(keep));
                    // On top of it, or beside it (a small dialog).
                    if (!keep || !f || !xdesk::viewable(xdesk::xid(w)) || (!xdesk::above(w, window) && f->intersects(*keep))
                        || hidden > xdesk::leastAtACorner(f->size(), *keep))
                        return false;
                }
                why = QStringLiteral("the keyboard went away");
                return keyboardIn(window);
            }, 8000)) << str(why);
            // The keyboard stays: the keys typed after the call's windows are up land there too.
            xdesk::type("3");
            typed += "3";
            EXPECT_TRUE(waitUntil([&] { return box->text() == typed && keyboardIn(window); })) << "the keyboard stays: " << str(box->text());
            xdesk::screenshot(QStringLiteral("caller-popup-over-") + QString::number(&row - rows) + "-" + number);
        }
        if (row.record) {
            // Esc asks whether to drop the entry: the question is seen over the call's windows
            // and takes the keys.
            // The question window goes once answered: held by a guard, not a bare pointer.
            QPointer<QWidget> question;
            xdesk::Steps steps;
            steps.then("Esc in the record window", [] { return true; }, [] { xdesk::keys({"Escape"}); })
                .then("the question over the call's windows, with the keyboard",
                      [&] {
                          question = QApplication::activeModalWidget();
                          return question && keyboardIn(question) && xdesk::above(question, popup())
                              && xdesk::above(question, engine);
                      },
                      [] { xdesk::keys({"y"}); })
                .then("answered: the record window has the keyboard",
                      [&] { return (!question || !question->isVisible()) && keyboardIn(window); });
            EXPECT_TRUE(steps.run());
        }
        // A failed row may have left the popup closed already.
        if (QWidget *shown = popup())
            shown->close();
        window->hide();
    }
}

} // namespace
