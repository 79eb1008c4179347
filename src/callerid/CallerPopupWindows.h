#pragma once
// The popups of the caller-ID program behind the engine's popup sink: the big popup and the
// auto-close confirmation, created once and shown without waiting.

#include "CallerPopups.h"

class TFormDQCallerBig;
class TFormDQCallerYN;

class CallerPopupWindows : public CallerPopupSink {
public:
    explicit CallerPopupWindows(const QString &dataFolder);
    ~CallerPopupWindows() override;

    CallerPopupCallbacks callbacks;

    void showBigPopup(const CallerPopupCall &call) override;
    void showConfirmation(const CallerPopupCall &call) override;

    // Whether a work window is open (the confirmation's test): a shown, named window that is
    // not stay-on-top and whose name begins neither with "FORMMAIN" nor, being one of the
    // caller program's own windows, with "FORMDQCALLER".
    static bool workWindowOpen();

    TFormDQCallerBig *big() const { return big_; }
    TFormDQCallerYN *confirmation() const { return yn_; }

private:
    TFormDQCallerBig *big_;
    TFormDQCallerYN *yn_;
};
