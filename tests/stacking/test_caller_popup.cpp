// The caller-ID popup under a window manager: calls arriving one after the other while the
// user types into a dialog of the caller program show the popup over the other windows without
// taking the keyboard and without covering the dialog: every digit typed lands in the dialog's
// box, and the dialog is seen over the popup.
#include "XDesk.h"

#include "CallerPopupWindows.h"
#include "TestSupport.h"
#include "uDQCallerBig.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using xdesk::waitUntil;

namespace {

bool keyboardIn(const QWidget *w)
{
    return w && w->isVisible() && QApplication::activeWindow() == w && xdesk::activeWindow() == xdesk::xid(w);
}

TEST(CallerPopupOnX, CallsWhileTheUserTypesInADialogLeaveTheKeyboardThere)
{
    ASSERT_TRUE(xdesk::onX()) << "runs on an X server with a window manager (run_under_x.sh)";
    dqtest::TempProgramFolder folder;
    QDir(folder.path()).mkpath("LOG");
    QWidget bar;
    bar.resize(400, 80);
    bar.show();
    ASSERT_TRUE(waitUntil([&] { return keyboardIn(&bar); }));
    QDialog dialog(&bar);
    auto *box = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(box);
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return keyboardIn(&dialog) && box->hasFocus(); }));

    CallerPopupWindows popups(folder.path());
    QString typed;
    for (const char *number : {"062 -727-0000", "010-1111-2222", "02  -555-1234"}) {
        SCOPED_TRACE(number);
        CallerPopupCall call;
        call.number = QString::fromLatin1(number);
        call.phone = call.number;
        popups.showBigPopup(call);
        ASSERT_TRUE(waitUntil([&] { return popups.big()->isVisible() && xdesk::frameTopLeft(popups.big()).has_value(); }));
        xdesk::type("12");
        typed += "12";
        EXPECT_TRUE(waitUntil([&] { return box->text() == typed; })) << box->text().toStdString();
        EXPECT_TRUE(keyboardIn(&dialog));
        EXPECT_TRUE(waitUntil([&] { return xdesk::above(&dialog, popups.big()); })) << "the dialog stays seen over the popup";
        EXPECT_TRUE(xdesk::above(popups.big(), &bar)) << "the popup is over the other windows";
    }
    xdesk::screenshot("caller-popup-while-typing");
    popups.big()->close();
    dialog.close();
}

} // namespace
