#pragma once
// The progress window without a button; see uProgressTerm.h for how both are used.

#include "ProgressLogic.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;

// Without a button.
class TFormProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFormProgress(QWidget *parent = nullptr);

    void SetTitle(const QString &title);
    // With a maximum of 100 or less the count label is cleared.
    void SetMax(int max);
    // The event queue runs once, then the bar moves; above a maximum of 100 the label
    // shows the position.
    void SetPosition(int position);

    QGroupBox *GroupBoxTitle = nullptr;
    QLabel *LabelCount = nullptr;
    QProgressBar *ProgressBar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ProgressLogic logic_;
};

// Lets the event queue run once (the step of every long loop).
void xPumpEvents();
