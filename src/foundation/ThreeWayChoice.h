#pragma once
// A small modal choice of one of two values or "모름" (two blanks), e.g. a person's sex or a
// date's calendar. A window declares its title, the two options and the key its position is
// kept under. Created, shown modally and freed by the caller; on Accepted Choice holds the
// chosen option's value. The first option is checked on opening; [F12] and the default button
// choose, [Esc] cancels.

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace dq {

struct ThreeWayChoiceForm {
    struct Option {
        QString caption, objectName, value;
    };
    QString objectName, title;
    QString key; // the position
    Option first, second;
    bool tool = false; // a tool window
};

class ThreeWayChoice : public QDialog {
    Q_OBJECT
public:
    QString Choice;
    QRadioButton *RadioFirst = nullptr;
    QRadioButton *RadioSecond = nullptr;
    QRadioButton *RadioButtonUnknown = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtn2 = nullptr;

protected:
    ThreeWayChoice(ThreeWayChoiceForm form, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void choose();
    const ThreeWayChoiceForm form_;
};

} // namespace dq
