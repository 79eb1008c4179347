#pragma once
// The popups of the caller-ID program behind the engine's popup sink: the big popup and the
// auto-close confirmation, created once and shown without waiting.

#include "CallerPopups.h"

class TFormDQCallerBig;
class TFormMainDQCaller;
class TFormDQCallerYN;

class CallerPopupWindows : public CallerPopupSink {
public:
    explicit CallerPopupWindows(const QString &dataFolder);
    ~CallerPopupWindows() override;

    CallerPopupCallbacks callbacks;

    void showBigPopup(const CallerPopupCall &call) override;
    void showConfirmation(const CallerPopupCall &call) override;

    // Creates the popups for the main bar's engine, owned by the main bar: they open and
    // create customers through it and keep the customers' memo files.
    static CallerPopupWindows *attach(TFormMainDQCaller *mainBar, const QString &dataFolder);

    // Whether a work window is open (the confirmation's test): a window created for one use
    // (CallerWindows::singleUseWindowOpen), dialogs and message windows included.
    static bool workWindowOpen();

    TFormDQCallerBig *big() const { return big_; }
    TFormDQCallerYN *confirmation() const { return yn_; }

private:
    TFormDQCallerBig *big_;
    TFormDQCallerYN *yn_;
};
