#include "CallerPopupWindows.h"

#include "CallerCustomers.h"
#include "CallerWindows.h"
#include "customers/attachments/MemoFileSave.h"

#include "uDQCallerBig.h"
#include "uDQCallerYN.h"
#include "uMainDQCaller.h"

#include "customers/companies/CompanyTable.h"
#include "customers/persons/PersonTable.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QPlainTextEdit>

#include <memory>

namespace {

// Owns the popups as a child of the main bar, so they go with it.
class PopupHolder : public QObject {
public:
    PopupHolder(QObject *parent, const QString &dataFolder)
        : QObject(parent)
        , popups(dataFolder)
    {
    }
    CallerPopupWindows popups;
};


} // namespace

CallerPopupWindows *CallerPopupWindows::attach(TFormMainDQCaller *main, const QString &dataFolder)
{
    auto *holder = new PopupHolder(main, dataFolder);
    CallerPopupCallbacks &cb = holder->popups.callbacks;
    cb.openCustomer = [main](const QString &code, const QString &kind, const QString &, const QString &serial) {
        main->openCustomer(code, kind, QString(), serial);
        return true;
    };
    cb.newCustomer = [main](const QString &phone, const QString &, const QString &serial) {
        if (main->engine()->core().settings().newIsCompany)
            main->newCompany(phone, serial);
        else
            main->newPerson(phone, serial);
        return true;
    };
    // The memo files follow the engine's rule: a blank code, or one holding anything but
    // letters, digits and blanks, has none.
    // The popup's save is measured against what its pane loaded.
    auto edit = std::make_shared<CallerCustomers::MemoEdit>();
    cb.loadMemo = [dataFolder, edit](const QString &code, const QString &kind) {
        const QString file = CallerCustomers::memoFile(dataFolder, code, kind);
        return file.isEmpty() ? QString() : edit->load(file);
    };
    // Saved as the engine's memo editor saves it: an emptied memo empties the file.
    cb.saveMemo = [dataFolder, edit](QString &memo, const QString &code, const QString &kind) {
        QString show;
        const bool saved = edit->save(memo, CallerCustomers::memoFile(dataFolder, code, kind), &show);
        if (MemoFileSave::asStored(show) != MemoFileSave::asStored(memo))
            memo = show;
        return saved;
    };
    main->engine()->setPopups(&holder->popups);
    return &holder->popups;
}

CallerPopupWindows::CallerPopupWindows(const QString &dataFolder)
    : big_(new TFormDQCallerBig(dataFolder))
    , yn_(new TFormDQCallerYN)
{
}

CallerPopupWindows::~CallerPopupWindows()
{
    delete big_;
    delete yn_;
}

void CallerPopupWindows::showBigPopup(const CallerPopupCall &call)
{
    // Above everything, but while the user works in another window (of this program or another)
    // the popup comes up without taking the keyboard and without covering that window: what is
    // typed and clicked there goes on reaching it, and is seen.
    // Filled before it is shown, so it comes up placed by the size it has then.
    big_->restoreLayout();
    big_->MemoFirstLine = call.memoFirstLine;
    big_->CallerPhone = call.phone;
    big_->CallerAddress = call.address;
    big_->CustomerCode = call.code;
    big_->CustomerKind = call.kind;
    big_->CallLine = call.line;
    big_->CallSerial = call.serial;
    big_->Callbacks = callbacks;
    big_->ShowCaller(call.number, call.info);
    dq::showWithoutKeyboard(big_);
}

void CallerPopupWindows::showConfirmation(const CallerPopupCall &call)
{
    yn_->MemoCID2->setPlainText(call.summary);
    yn_->CustomerCode = call.code;
    yn_->CustomerKind = call.kind;
    yn_->CallLine = call.line;
    yn_->CallSerial = call.serial;
    yn_->Callbacks = callbacks;
    // The question offers to close the windows the user works in, so it comes up over them,
    // also over a modal one (bound to it, so that Y and N reach the question and not the
    // window below). While this program has the keyboard the question takes it; while another
    // program has it, it comes up on top without taking it.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == yn_)
        modal = nullptr;
    QWindow *over = modal && modal->windowHandle() ? modal->windowHandle() : nullptr;
    if (yn_->isVisible() && yn_->windowHandle() && yn_->windowHandle()->transientParent() != over)
        yn_->hide();
    yn_->winId();
    yn_->windowHandle()->setTransientParent(over);
    if (QGuiApplication::applicationState() == Qt::ApplicationActive && QApplication::activeWindow())
        dq::showFromCaller(yn_);
    else
        dq::showWithoutKeyboard(yn_);
}

bool CallerPopupWindows::workWindowOpen() { return CallerWindows::singleUseWindowOpen(); }
