#pragma once
// The cancellable progress window for long loops (TFormProgress in uProgress.h is the
// one without a button).
//
// Both are created by the caller, shown with show() (the caller's loop keeps running) and
// freed by the caller. Every step lets the event queue run once so that the window
// repaints and its cancel button works. They are not modal: other windows still take clicks
// and keys while the loop lets events run, so the action that started the loop holds an
// ActionGuard against being started again inside itself.
//
//     TFormProgressTerm progress;
//     progress.SetTitle("자료 정리");
//     progress.SetMax(rows);
//     progress.show();
//     for (...) {
//         ...
//         progress.StepIt();
//         if (progress.Cancelled())
//             break;
//     }

#include "ProgressLogic.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

// Cancellable: "작업중단[F12]" sets Cancelled and hides the window.
class TFormProgressTerm : public QDialog {
    Q_OBJECT
public:
    explicit TFormProgressTerm(QWidget *parent = nullptr);

    void SetTitle(const QString &title);
    void SetMax(int max);
    // Bar and label at position, then the event queue runs once.
    void SetPosition(int position);
    // Counter + 1, label and bar at the counter, then the event queue runs once.
    void StepIt();
    void SetCount(int count);
    bool Cancelled() const { return cancelled_; }

    QGroupBox *GroupBoxTitle = nullptr;
    QLabel *LabelCount = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *BitBtnStop = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void stop();

    ProgressLogic logic_;
    bool cancelled_ = false;
};
