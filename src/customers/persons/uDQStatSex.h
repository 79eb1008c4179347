#pragma once
// TFormDQStatSex: " 남/여 구분", the modal choice of a person's sex for DQM03. Created, shown
// modally and freed by the caller; on Accepted Choice holds "남", "여" or two blanks ("모름").

#include <QDialog>

class QPushButton;
class QRadioButton;

class TFormDQStatSex : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQStatSex(QWidget *parent = nullptr);

    QString Choice;
    QRadioButton *RadioButtonMale = nullptr;
    QRadioButton *RadioButtonFemale = nullptr;
    QRadioButton *RadioButtonUnknown = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // The text a choice stands for.
    static QString choiceText(bool male, bool female);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void choose();
};
