#include "CallerPopupWindows.h"

#include "uDQCallerBig.h"
#include "uDQCallerYN.h"

#include <QApplication>
#include <QPlainTextEdit>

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
    if (!big_->isVisible())
        big_->show();
    big_->MemoFirstLine = call.memoFirstLine;
    big_->CallerPhone = call.phone;
    big_->CallerAddress = call.address;
    big_->CustomerCode = call.code;
    big_->CustomerKind = call.kind;
    big_->CallLine = call.line;
    big_->CallSerial = call.serial;
    big_->Callbacks = callbacks;
    big_->ShowCaller(call.number, call.info);
    big_->raise();
}

void CallerPopupWindows::showConfirmation(const CallerPopupCall &call)
{
    yn_->MemoCID2->setPlainText(call.summary);
    yn_->CustomerCode = call.code;
    yn_->CustomerKind = call.kind;
    yn_->CallLine = call.line;
    yn_->CallSerial = call.serial;
    yn_->Callbacks = callbacks;
    yn_->show();
    yn_->raise();
}

bool CallerPopupWindows::workWindowOpen()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const QString name = w->objectName().toUpper();
        // The caller program's own windows (engine, popups) are not work windows.
        if (w->isVisible() && !(w->windowFlags() & Qt::WindowStaysOnTopHint) && !name.trimmed().isEmpty()
            && !name.startsWith(QLatin1String("FORMMAIN")) && !name.startsWith(QLatin1String("FORMDQCALLER")))
            return true;
    }
    return false;
}
