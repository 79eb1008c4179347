/*
 * Opens the windows that belong to a customer and registers them with the person screen. Most are
 * built on the stack and run modally, while the picture window is a single shared instance that is
 * kept and refilled. registerCustomerSideWindows must run before the person screen can use its
 * side windows through PriMainServices; its callbacks mostly forward to the show functions with
 * kind "M".
 */
#include "customers/siderecords/CustomerSideWindows.h"

#include "customers/siderecords/DQFamLogic.h"
#include "customers/persons/PriMainServices.h"
#include "customers/siderecords/uDQCom.h"
#include "customers/siderecords/uDQDays.h"
#include "customers/siderecords/uDQFam.h"
#include "customers/attachments/uDQImage.h"
#include "customers/transactions/uDQLstMain.h"
#include "customers/attachments/uDQMemo.h"
#include "customers/persons/uLibDQPrt.h"
#include "WindowRule.h"

#include <QDate>
#include <QPointer>

namespace {

// A QPointer turns null when its window is destroyed, for instance together with its parent, so
// the next request builds a new window instead of using a dangling pointer.
QPointer<TFormDQImage> &pictureWindow()
{
    static QPointer<TFormDQImage> window;
    return window;
}

} // namespace

TFormDQImage *customerPictureWindow(QWidget *parent)
{
    // The top-level window becomes the owner, not the control that asked. The parent counts only
    // on creation; later calls return the existing window whatever they pass.
    if (!pictureWindow())
        pictureWindow() = new TFormDQImage(parent ? parent->window() : nullptr);
    return pictureWindow();
}

bool showAnniversaries(QWidget *parent, const QString &kind, const QString &code, const QString &name)
{
    TFormDQDays days(parent);
    // The kind letter comes first here but last in showOtherDetails: code 00012 of kind M is
    // "M00012" for anniversaries and "00012M" for the other details. Mixing them up would look for
    // a different key.
    days.CustomerKey = kind + code;
    days.CustomerName = name;
    // Only kind C gets a master opener; for other kinds OpenMaster keeps its default.
    if (kind == QLatin1String("C"))
        days.OpenMaster = OpenTableDQC;
    days.exec();
    // The result is true however the window was closed, unlike showOtherDetails, which is true
    // only when accepted.
    return true;
}

bool showOtherDetails(QWidget *parent, const QString &kind, const QString &code, const QString &name)
{
    TFormDQCom sheet(parent);
    sheet.CustomerKey = code + kind;
    sheet.CustomerName = name;
    return sheet.exec() == QDialog::Accepted;
}

void showPicture(QWidget *parent, const QString &pictureKey, const QString &name, const QString &address1,
                 const QString &address2)
{
    TFormDQImage *w = customerPictureWindow(parent);
    w->PictureKey = pictureKey;
    w->CustomerName = name;
    w->Address1 = address1;
    w->Address2 = address2;
    dq::showFromCaller(w, parent);
    // The window is reused, so the picture is loaded on each call, after the new key is set;
    // otherwise it could still show the previous customer's.
    w->LoadPicture();
}

bool showMemo(QWidget *parent, const QString &memoFile, int memoWidth, int memoFontSize, bool newLineAtTop)
{
    TFormDQMemo memo(parent);
    memo.MemoFile = memoFile;
    memo.MemoWidth = memoWidth;
    memo.MemoFontSize = memoFontSize;
    memo.NewLineAtTop = newLineAtTop;
    return memo.exec() == QDialog::Accepted;
}

bool showLedger(QWidget *parent, const QString &kind, const QString &code, const QString &name)
{
    TFormDQLstMain ledger(parent);
    ledger.CustomerCode = code;
    ledger.CustomerName = name;
    ledger.CustomerKind = kind;
    ledger.exec();
    return true;
}

// The callbacks capture nothing from this call, so they can be kept and run after it returns.
void registerCustomerSideWindows(const CustomerWindowRegistrar &registerWindow)
{
    registerWindow(QStringLiteral("FormDQImage"), [](QWidget *main) -> QWidget * {
        // Shares the instance with customerPictureWindow, so whichever runs first creates the
        // window and decides its parent.
        if (!pictureWindow())
            pictureWindow() = new TFormDQImage(main);
        return pictureWindow();
    });
    PriMainServices::setSideWindow(PriMainServices::kDays, [](QWidget *parent, const PersonSideRequest &r) {
        return showAnniversaries(parent, QStringLiteral("M"), r.code, r.name);
    });
    PriMainServices::setSideWindow(PriMainServices::kFamily, [](QWidget *parent, const PersonSideRequest &r) {
        TFormDQFam family(parent);
        // The family key has the kind letter in front, as the anniversaries key does.
        family.CustomerKey = QStringLiteral("M") + r.code;
        family.CustomerName = r.name;
        return family.exec() == QDialog::Accepted;
    });
    PriMainServices::setSideWindow(PriMainServices::kOtherDetails, [](QWidget *parent, const PersonSideRequest &r) {
        return showOtherDetails(parent, QStringLiteral("M"), r.code, r.name);
    });
    PriMainServices::setSideWindow(PriMainServices::kPicture, [](QWidget *parent, const PersonSideRequest &r) {
        // The picture is looked up by the bare code without a kind letter. showPicture returns
        // nothing, so true is reported.
        showPicture(parent, r.code, r.name, r.address1, r.address2);
        return true;
    });
    PriMainServices::setSideWindow(PriMainServices::kMemo, [](QWidget *parent, const PersonSideRequest &r) {
        return showMemo(parent, r.memoFile, r.memoWidth, r.memoFontSize, r.goMemo);
    });
    PriMainServices::setSideWindow(PriMainServices::kLedger, [](QWidget *parent, const PersonSideRequest &r) {
        return showLedger(parent, QStringLiteral("M"), r.code, r.name);
    });
    SetFamilyDelete([](const QString &dataFolder, const QString &key, dq::xbase::Dataset *anniversaries,
                       dq::xbase::Dataset *family, QString *error) {
        // The year is read when the deletion runs, not at registration, so a program left open
        // over New Year passes the new one.
        return DQFamLogic::deleteAllForCustomer(dataFolder, key, QDate::currentDate().year(), anniversaries, family,
                                                error);
    });
}
