#pragma once
// TFormPrtStat: the status window of a report pass (" 인쇄중"), showing the page in work and
// a cancel button. The runners read Cancelled after every record or page; the address-label
// print uses it the same way.

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

class TFormPrtStat : public QDialog {
    Q_OBJECT
public:
    // jobTitle: the caption of the group box (the print job's title).
    explicit TFormPrtStat(const QString &jobTitle, QWidget *parent = nullptr);

    // Lets the message queue run (so the cancel button works), then shows text.
    void SetStatus(const QString &text);
    QString status() const;

    // "인쇄취소[F12]": tells the user, sets Cancelled and hides the window.
    void cancelPrint();

    bool Cancelled = false;

private:
    QGroupBox *box_ = nullptr;
    QLineEdit *status_ = nullptr;
    QPushButton *cancel_ = nullptr;
};
