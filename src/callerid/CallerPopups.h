#pragma once
// What the engine hands its popups for a call: the big popup (option BIGON) and the
// auto-close confirmation (option AUTGO, a registered caller while work windows are open).
// The windows TFormDQCallerBig and TFormDQCallerYN implement this; the engine holds a sink
// and stays free of them.

#include <QString>

#include <functional>

struct CallerPopupCall {
    QString number;  // the shown number ("발신자표시제한" when withheld)
    QString info;    // the customer information text of the call (CIDMEMO)
    QString phone;   // the number as logged (CIDTELE)
    QString address; // CIDADDR
    QString code;    // CIDSERI, blank for an unknown caller
    QString kind;    // "C" company, anything else person
    QString line;    // CIDLINE
    QString serial;  // CIDSNUM
    QString summary; // the engine pane's text, for the confirmation
    bool memoFirstLine = false; // MEMGO
};

// The main bar's receivers the popups call.
struct CallerPopupCallbacks {
    // code right-aligned in 10 characters.
    std::function<bool(const QString &code, const QString &kind, const QString &line, const QString &serial)> openCustomer;
    std::function<bool(const QString &phone, const QString &line, const QString &serial)> newCustomer;
    std::function<QString(const QString &code, const QString &kind)> loadMemo;
    // code right-aligned in 10 characters (ten blanks for an unknown caller). memo: the text
    // to store; on return what the pane shows now (the memo as stored, or after a refusal the
    // memo as stored with the lines the user typed). True when stored.
    std::function<bool(QString &memo, const QString &code, const QString &kind)> saveMemo;
    // The saved memo copied into the engine window's memo pane.
    std::function<void(const QString &memo)> memoSaved;
};

class CallerPopupSink {
public:
    virtual ~CallerPopupSink() = default;
    virtual void showBigPopup(const CallerPopupCall &call) = 0;
    virtual void showConfirmation(const CallerPopupCall &call) = 0;
};
