#pragma once
// TFormDQCallerYN: " 자동닫기-확인", shown by the engine when a registered customer calls while
// work windows are open. Yes closes the modal windows, then the other work windows, each
// through its own close path (a window with unsaved edits asks first and may stay), and
// opens the caller's record; No only closes the question.

#include "CallerPopups.h"

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

class TFormDQCallerYN : public QWidget {
    Q_OBJECT
public:
    explicit TFormDQCallerYN(QWidget *parent = nullptr);

    QString CustomerCode, CustomerKind, CallLine, CallSerial;
    CallerPopupCallbacks Callbacks; // openCustomer only

    QPlainTextEdit *MemoCID2 = nullptr;
    QPushButton *AdvSmoothButtonYes = nullptr;
    QPushButton *AdvSmoothButtonNo = nullptr;

    // Whether a window is one the confirmation closes (shown, not modal, named, and not the
    // main window, the caller main bar or the confirmation itself).
    static bool closesWindow(const QWidget *window);

public slots:
    // False when a modal window kept its unsaved edits: nothing else is closed or opened and
    // the question stays open.
    bool Yes();
    void No();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
