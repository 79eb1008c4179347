#pragma once
// TFormDQStatYang: " 양력/음력구분", the modal choice of a date's calendar (anniversaries,
// family birthdays, the year planner's events). Created, shown modally and freed by the
// caller; on Accepted Choice holds "양", "음" or two blanks ("모름").

#include <QDialog>

class QPushButton;
class QRadioButton;

class TFormDQStatYang : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQStatYang(QWidget *parent = nullptr);

    QString Choice;
    QRadioButton *RadioButtonSolar = nullptr;
    QRadioButton *RadioButtonLunar = nullptr;
    QRadioButton *RadioButtonUnknown = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // The text a choice stands for.
    static QString choiceText(bool solar, bool lunar);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void choose();
};
