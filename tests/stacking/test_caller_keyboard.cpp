// The keyboard in DQCaller after actions the user's rights refuse: the window the user opens
// next has the keyboard, so the keys meant for it reach it. The keys go through the X server.
#include "CallerOnX.h"

#include "customers/companies/uCorpMain.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/uPriMain.h"

#include <QApplication>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using xdesk::waitUntil;

namespace {

// A user who may look customers up and change them, but not add any.
class NoAddRightOnX : public CallerOnX {
protected:
    QByteArray rights() const override { return "ADD=N\r\n"; }
};

QWidget *messageWithKeyboard()
{
    QWidget *m = QApplication::activeModalWidget();
    return m && m->inherits("TFormDQMessage") && keyboardIn(m) ? m : nullptr;
}

// F2 (신규A) refused, Esc, Esc, F6 (복사) refused, Esc, then 정보[F5] on a customer's call: the
// person window has the keyboard, and F3 there starts 자료수정 of that person (not 신규B in
// the caller-ID window behind it).
TEST_F(NoAddRightOnX, AfterRefusedActionsTheWindowOpenedByF5HasTheKeyboard)
{
    messagesExpected_ = true;
    TFormDQCallerMain *engine = bar_->engine();
    TFormPriMain *person = bar_->personWindow();
    const QString number = knownNumber();
    ASSERT_FALSE(number.isEmpty());
    call(number);
    ASSERT_TRUE(waitUntil([&] { return engine->grid()->rowCount() == 2; }));
    auto noMessage = [] { return !QApplication::activeModalWidget(); };
    xdesk::Steps steps;
    steps.then("the customer's call clicked", [] { return true; }, [&] {
        QTableWidget *grid = engine->grid();
        xdesk::click(grid->viewport(), grid->visualItemRect(grid->item(1, 1)).center());
    })
        .then("the caller-ID window has the keyboard", [&] { return keyboardIn(engine) && engine->grid()->currentRow() == 1; },
              [] { xdesk::keys({"F2"}); })
        .then("신규A refused", [] { return messageWithKeyboard() != nullptr; }, [] { xdesk::keys({"Escape"}); })
        .then("message closed: the caller-ID window has the keyboard back", [&] { return noMessage() && keyboardIn(engine); },
              [] { xdesk::keys({"Escape"}); })
        .then("Esc taken by the caller-ID window, which keeps the keyboard",
              [&] { return noMessage() && engine->isVisible() && keyboardIn(engine); }, [] { xdesk::keys({"F6"}); })
        .then("복사 refused", [] { return messageWithKeyboard() != nullptr; }, [] { xdesk::keys({"Escape"}); })
        .then("message closed: the caller-ID window has the keyboard back", [&] { return noMessage() && keyboardIn(engine); },
              [] { xdesk::keys({"F5"}); })
        .then("정보: the person window has the keyboard", [&] { return keyboardIn(person); }, [] { xdesk::keys({"F3"}); })
        .then("F3 there: 자료수정 of the person", [&] { return person->mode() == PersonMode::Edit; });
    const bool ok = steps.run();
    xdesk::screenshot("caller-keyboard-after-refusals");
    EXPECT_TRUE(ok) << "keyboard in " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    QWidget *company = bar_->companyWindow();
    EXPECT_FALSE(company->isVisible()) << "신규B ran in the caller-ID window";
}

} // namespace
